; The resident disk swap filter: copied by the kernel to offset 0 of a segment taken from the top
; of conventional memory and put in front of INT 13h. While it is on, it exchanges drive 80h
; with the swap drive in every disk call, so that a system started from another hard disk finds
; its own disk as the first. Function D0h is its own control call (AL: FFh remove, FEh query,
; other values set the enabled byte).
;
; Position-independent: every address is CS-relative, from offset 0 of the copy. The data sits
; at the end of the image, where the kernel finds it from the image's size (SWAP_DATA_SIZE bytes
; before the end): old vector, swapped flag, enabled byte, swap drive, scratch.
;   nasm -f bin swap_filter.asm

bits 16
org 0

FLAG_CARRY      equ 0x0001
RESULT_FLAGS    equ 0x08D5                      ; CF PF AF ZF SF OF: what a BIOS call answers in
IVT_INT13       equ 0x13 * 4
BIOS_MEMORY_KB  equ 0x413                       ; 0040h:0013h as an offset in segment 0

filter:
        cmp ah, 0xD0
        je control
        mov [cs:scratch], ax
        cmp byte [cs:enabled], 0
        je .call
        cmp dl, 0x80
        je .swap
        cmp dl, [cs:swap_drive]
        jne .call
.swap:
        push ax
        mov al, [cs:swap_drive]
        sub al, 0x80
        mov [cs:swap_drive], al                 ; d = swap drive - 80h while the call runs
        xor dl, al                              ; 80h <-> swap drive
        pop ax
        mov word [cs:swapped], 1
.call:
        pushf
        call far [cs:old_vector]
        pushf                                   ; the call's result flags, for the return
        cmp word [cs:swapped], 1
        jne .result
        push ax
        mov ax, [cs:scratch]
        cmp ah, 0x08                            ; drive parameters: DL is a result
        je .keep_dl
        cmp ah, 0x15                            ; disk type: DL is a result
        je .keep_dl
        xor dl, [cs:swap_drive]
.keep_dl:
        add byte [cs:swap_drive], 0x80
        mov word [cs:swapped], 0
        pop ax
.result:
        popf

; Returns from the interrupt with the result flags of the moment and the caller's other flags.
return_flags:
        push bp
        mov bp, sp
        push ax
        pushf
        pop ax
        and ax, RESULT_FLAGS
        and word [bp+6], ~RESULT_FLAGS
        or [bp+6], ax
        pop ax
        pop bp
        iret

control:
        cmp al, 0xFF
        je .remove
        cmp al, 0xFE
        je .query
        mov [cs:enabled], al
        jmp .done
.query:
        mov al, [cs:enabled]
        jmp .done
.remove:
        push ds
        push bx
        xor bx, bx
        mov ds, bx
        cli
        mov bx, [cs:old_vector]
        mov [IVT_INT13], bx
        mov bx, [cs:old_vector+2]
        mov [IVT_INT13+2], bx
        inc word [BIOS_MEMORY_KB]
        pop bx
        pop ds
.done:
        xor ah, ah
        clc
        jmp return_flags

data:
old_vector      dd 0
swapped         dw 0
enabled         db 0
swap_drive      db 0
scratch         dw 0
