; The kernel's first bytes, entered at 7000h:0000h with DL = the BIOS drive. Copies the data's
; load image from behind the code into segment 8000h, zeroes the bss, puts the stack at the top of
; that segment and calls KernelStart(drive) with DS = ES = SS = 8000h.

bits 16

DATA_SEGMENT equ 0x8000

extern KernelStart
extern __data_start, __data_load, __data_size, __bss_start, __bss_size

section .entry progbits alloc exec nowrite align=1

global KernelEntry
KernelEntry:
        cli
        cld
        mov ax, cs
        mov ds, ax
        mov ax, DATA_SEGMENT
        mov es, ax
        mov si, __data_load
        mov di, __data_start
        mov cx, __data_size
        rep movsb
        mov di, __bss_start
        mov cx, __bss_size
        xor al, al
        rep stosb
        mov ax, DATA_SEGMENT
        mov ds, ax
        mov ss, ax
        xor esp, esp
        sti
        movzx edx, dl
        push edx
        call dword KernelStart
.halt:
        cli
        hlt
        jmp .halt
