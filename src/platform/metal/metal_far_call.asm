; FarCall(FarPtr handler, RegisterBlock* regs, SegmentBlock* sregs): an INT through a handler
; address. Called from gcc's 16-bit code: 32-bit return address, arguments in 32-bit slots,
; EBX, ESI, EDI, EBP and the segment registers preserved.
;
; BP belongs to the register block, so the call cannot address its arguments through EBP while
; the handler runs: the stack gets the frame an INT makes (flags, CS, IP of .returned) and the
; handler's address on top, and RETF enters the handler.

bits 16

REGS_AX         equ 0
REGS_BX         equ 2
REGS_CX         equ 4
REGS_DX         equ 6
REGS_SI         equ 8
REGS_DI         equ 10
REGS_CARRY      equ 12
REGS_FLAGS      equ 14
REGS_BP         equ 16

SREGS_ES        equ 0
SREGS_DS        equ 6

FLAG_CARRY      equ 0x0001

ARG_HANDLER     equ 8
ARG_REGS        equ 12
ARG_SREGS       equ 16
SAVED_DS        equ -14

section .text.FarCall progbits alloc exec nowrite align=1

global FarCall
FarCall:
        push ebp
        mov ebp, esp
        push ebx
        push esi
        push edi
        push ds                         ; at SAVED_DS
        push es
        push fs
        push gs

        mov ebx, [ebp+ARG_REGS]
        mov eax, [ebp+ARG_SREGS]
        push ebp
        pushf
        cli
        push cs
        push word .returned
        push word [ebp+ARG_HANDLER+2]
        push word [ebp+ARG_HANDLER]

        ; BP, BX and the handler's DS go through the stack: they can only be loaded after the last
        ; read of regs and sregs.
        test eax, eax
        jz .own_segments
        push word [eax+SREGS_DS]
        mov es, [eax+SREGS_ES]
        jmp .load_registers
.own_segments:
        push ds
.load_registers:
        push word [ebx+REGS_BX]
        push word [ebx+REGS_BP]
        mov ax, [ebx+REGS_AX]
        mov cx, [ebx+REGS_CX]
        mov dx, [ebx+REGS_DX]
        mov si, [ebx+REGS_SI]
        mov di, [ebx+REGS_DI]
        pop bp
        pop bx
        pop ds
        retf

.returned:
        cld
        pushf
        push ds
        push bx
        push bp
        mov ebp, [esp+8]                ; the frame pointer saved below the INT frame
        mov ds, [ebp+SAVED_DS]
        mov ebx, [ebp+ARG_REGS]
        pop word [ebx+REGS_BP]
        pop word [ebx+REGS_BX]
        mov [ebx+REGS_AX], ax
        mov [ebx+REGS_CX], cx
        mov [ebx+REGS_DX], dx
        mov [ebx+REGS_SI], si
        mov [ebx+REGS_DI], di
        pop cx                          ; the handler's DS
        pop ax                          ; the flags it returned
        mov [ebx+REGS_FLAGS], ax
        and ax, FLAG_CARRY
        mov [ebx+REGS_CARRY], ax
        pop ebp
        mov eax, [ebp+ARG_SREGS]
        test eax, eax
        jz .restore
        mov [eax+SREGS_ES], es
        mov [eax+SREGS_DS], cx

.restore:
        pop gs
        pop fs
        pop es
        pop ds
        pop edi
        pop esi
        pop ebx
        pop ebp
        o32 ret
