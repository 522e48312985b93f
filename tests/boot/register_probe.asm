; uint16_t ClobberedAcross(call, n, regs, sregs): calls call(n, regs, sregs) with known values in
; every register that the call must preserve and returns a mask of those that changed:
; 1 EBX, 2 ESI, 4 EDI, 8 EBP, 10h ESP, 20h DS, 40h ES, 80h FS, 100h GS, 200h SS.
; Called from gcc's 16-bit code: 32-bit return address, arguments in 32-bit slots.

bits 16

KEPT_EBX        equ 0xB1B2B3B4
KEPT_ESI        equ 0x51525354
KEPT_EDI        equ 0xD1D2D3D4
KEPT_EBP        equ 0xE1E2E3E4
KEPT_FS         equ 0x1F1F
KEPT_GS         equ 0x2F2F

%macro expect 3                         ; value, expected, bit
        cmp %1, %2
        je %%same
        or dx, %3
%%same:
%endmacro

%macro expect_segment 3                 ; segment register, expected, bit
        mov ax, %1
        expect ax, %2, %3
%endmacro

section .text.ClobberedAcross progbits alloc exec write align=1

global ClobberedAcross
ClobberedAcross:
        push ebp
        mov ebp, esp
        push ebx
        push esi
        push edi
        push ds
        push es
        push fs
        push gs
        mov [cs:kept_ds], ds
        mov [cs:kept_es], es
        mov [cs:kept_ss], ss
        mov ax, KEPT_FS
        mov fs, ax
        mov ax, KEPT_GS
        mov gs, ax

        push ebp
        push dword [ebp+20]             ; sregs
        push dword [ebp+16]             ; regs
        push dword [ebp+12]             ; n
        mov ecx, [ebp+8]                ; call
        mov [cs:kept_esp], esp
        mov ebx, KEPT_EBX
        mov esi, KEPT_ESI
        mov edi, KEPT_EDI
        mov ebp, KEPT_EBP
        call ecx

        xor dx, dx
        expect ebx, KEPT_EBX, 0x001
        expect esi, KEPT_ESI, 0x002
        expect edi, KEPT_EDI, 0x004
        expect ebp, KEPT_EBP, 0x008
        expect esp, [cs:kept_esp], 0x010
        expect_segment ds, [cs:kept_ds], 0x020
        expect_segment es, [cs:kept_es], 0x040
        expect_segment fs, KEPT_FS, 0x080
        expect_segment gs, KEPT_GS, 0x100
        expect_segment ss, [cs:kept_ss], 0x200

        mov ss, [cs:kept_ss]
        mov esp, [cs:kept_esp]
        add esp, 12
        pop ebp
        pop gs
        pop fs
        pop es
        pop ds
        pop edi
        pop esi
        pop ebx
        pop ebp
        movzx eax, dx
        o32 ret

kept_esp        dd 0
kept_ds         dw 0
kept_es         dw 0
kept_ss         dw 0
