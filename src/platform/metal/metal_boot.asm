; EnterBootSector(uint8_t drive, uint16_t entry): the jump into a boot sector at 0000h:7C00h with
; the registers a standard MBR hands over. Called from gcc's 16-bit code: the arguments lie in
; 32-bit slots above the 32-bit return address.

bits 16

section .text.EnterBootSector progbits alloc exec nowrite align=1

global EnterBootSector
EnterBootSector:
        mov dl, [esp+4]
        mov si, [esp+8]
        cli
        xor ax, ax
        mov ds, ax
        mov es, ax
        mov ss, ax
        mov sp, 0x7C00
        sti
        mov bp, si
        mov bx, 0x7C00
        jmp 0x0000:0x7C00
