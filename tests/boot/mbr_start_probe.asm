; A partition boot sector for the tests of the standard MBR: reports on COM1 which partition was
; started, by the name in the copy, and how, then stops.
; The test writes the probe's name (up to 15 characters and a zero) into NAME_FIELD of each copy.
; The report is one line between blank-line markers:
;   BOOT name si=XXXX dl=XX ds=XXXX es=XXXX cs=XXXX area=XXXXXXXXXXXXXXXX
;   END
; where area is the 8 bytes at 0000:04F0 (the old-BIOS shim keeps its call counts there).
;   nasm -f bin mbr_start_probe.asm

bits 16
org 0x7C00

%include "probe_serial.inc"

NAME_FIELD      equ 0x1E0
AREA            equ 0x04F0

start:
        push cs
        push es
        push ds
        push dx
        push si
        xor ax, ax
        mov ds, ax
        cld
        serial_start
        mov si, text_boot
        call print
        mov si, 0x7C00 + NAME_FIELD
        call print
        mov si, text_si
        call print
        pop ax
        call hex16
        mov si, text_dl
        call print
        pop ax
        call hex8
        mov si, text_ds
        call print
        pop ax
        call hex16
        mov si, text_es
        call print
        pop ax
        call hex16
        mov si, text_cs
        call print
        pop ax
        call hex16
        mov si, text_area
        call print
        mov bx, AREA
.area:
        mov al, [bx]
        call hex8
        inc bx
        cmp bx, AREA + 8
        jb .area
        mov si, text_end
        call print
        serial_drain
        xchg bx, bx                     ; ends a Bochs run (magic break), a no-op elsewhere
.stop:
        cli
        hlt
        jmp .stop

        serial_routines

text_boot:      db 10, "BOOT ", 0
text_si:        db " si=", 0
text_dl:        db " dl=", 0
text_ds:        db " ds=", 0
text_es:        db " es=", 0
text_cs:        db " cs=", 0
text_area:      db " area=", 0
text_end:       db 10, "END", 10, 0

        times NAME_FIELD - ($ - $$) db 0
        db "?"
        times 0x1FE - ($ - $$) db 0
        dw 0xAA55
