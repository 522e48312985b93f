; A floppy boot sector that makes the BIOS under it look older or flakier for the boot tests:
; it hooks INT 13h, loads the MBR of drive 80h to 0000:7C00 and enters it with DL = 00h (as
; DOSBox does). The hook counts the calls of functions 00h, 02h, 41h and 42h in the bytes
; 0000:04F0-04F3, answers 41h as a BIOS without extensions when NO_EXTENSIONS is set, and makes
; the first READ_FAILURES reads (02h or 42h) fail with status 04h. The test patches the two
; settings at CONFIG. The shim runs from 0000:8000, out of the way of the MBR and its boot sector.
;   nasm -f bin old_bios_shim.asm

bits 16
org 0x8000

CONFIG          equ 0x1F0
COUNTS          equ 0x04F0          ; 00h, 02h, 41h, 42h
FAILURES_LEFT   equ 0x04F4

start:
        cli
        xor ax, ax
        mov ss, ax
        mov sp, 0x7C00
        mov ds, ax
        mov es, ax
        sti
        cld
        mov si, 0x7C00
        mov di, 0x8000
        mov cx, 256
        rep movsw
        jmp 0x0000:relocated

relocated:
        mov ax, 0x0201
        mov cx, 0x0001
        mov dx, 0x0080
        mov bx, 0x7C00
        int 0x13
        jc relocated                    ; the read itself is no part of the test

        mov di, COUNTS
        xor ax, ax
        stosw
        stosw
        mov al, [read_failures]
        mov [FAILURES_LEFT], al
        cli
        mov ax, [0x13 * 4]
        mov [old_vector], ax
        mov ax, [0x13 * 4 + 2]
        mov [old_vector + 2], ax
        mov word [0x13 * 4], hook
        mov word [0x13 * 4 + 2], 0
        sti
        xor dx, dx
        jmp 0x0000:0x7C00

hook:
        cmp ah, 0x00
        je .count0
        cmp ah, 0x02
        je .count2
        cmp ah, 0x41
        je .count41
        cmp ah, 0x42
        je .count42
        jmp far [cs:old_vector]
.count0:
        inc byte [cs:COUNTS]
        jmp far [cs:old_vector]
.count41:
        inc byte [cs:COUNTS + 2]
        cmp byte [cs:no_extensions], 0
        je .pass
        mov ah, 0x01
        sti
        stc
        retf 2
.count2:
        inc byte [cs:COUNTS + 1]
        jmp .read
.count42:
        inc byte [cs:COUNTS + 3]
.read:
        cmp byte [cs:FAILURES_LEFT], 0
        je .pass
        dec byte [cs:FAILURES_LEFT]
        mov ah, 0x04
        sti
        stc
        retf 2
.pass:
        jmp far [cs:old_vector]

old_vector:     dd 0

        times CONFIG - ($ - $$) db 0
no_extensions:  db 0
read_failures:  db 0
        times 0x1FE - ($ - $$) db 0
        dw 0xAA55
