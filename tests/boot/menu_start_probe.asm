; A partition boot sector for the tests of the boot manager: reports on COM1 what the boot menu
; handed to the partition it started, one line:
;   PROBE part=NN dl=NN si=NNNN bp=NNNN bx=NNNN sp=NNNN ds=NNNN es=NNNN ss=NNNN
;         keys=NNNN,NNNN,... disks=NNNN:NNNN:NN mbr80=NN d0=NNNN c=NNNN
; part is the byte at offset 3 (the test writes each partition's number there), keys the BIOS
; keystrokes waiting, disks the CX:DX and carry of INT 13h 08h for drive 80h, mbr80 the byte at
; offset 1B0h of drive 80h's sector 0 (the tests' disk mark), d0 AX after INT 13h AX = D0FEh
; (the swap filter's query), c the carries of two more calls on drive 80h: a read of no sectors,
; which a BIOS refuses (FF), and 08h after AX = D000h has turned the swap filter off, which
; succeeds (00), so that a filter must pass on the flags of the calls it swaps and of those it
; does not. Then "END" on a line of its own; once the UART has sent it, a magic
; break ends a Bochs run (a no-op elsewhere), and it halts.
;   nasm -f bin menu_start_probe.asm

bits 16
org 0x7C00

%include "probe_serial.inc"

        jmp short start
        nop
part            db 0
        times 0x3E - ($ - $$) db 0

start:
        mov [cs:saved_sp], sp
        mov [cs:saved_ds], ds
        mov [cs:saved_si], si
        mov [cs:saved_bp], bp
        mov [cs:saved_bx], bx
        mov [cs:saved_dl], dl
        mov [cs:saved_es], es
        mov [cs:saved_ss], ss
        xor ax, ax
        mov ds, ax
        cld
        serial_start

        mov si, text_part
        call print
        mov al, [part]
        call hex8
        mov si, text_dl
        call print
        mov al, [saved_dl]
        call hex8
        mov si, text_si
        mov bx, saved_si
        mov cx, 7
.words:
        call print
        mov ax, [bx]
        call hex16
        add bx, 2
        loop .words

        mov si, text_keys
        call print
        mov cx, 16
.key:
        mov ah, 0x01
        int 0x16
        jz .keys_done
        xor ah, ah
        int 0x16
        call hex16
        mov al, ','
        call putc
        loop .key
.keys_done:
        mov si, text_disks
        call print
        mov ah, 0x08
        mov dl, 0x80
        xor di, di
        mov es, di
        int 0x13
        pushf
        mov ax, cx
        call hex16
        mov al, ':'
        call putc
        mov ax, dx
        call hex16
        mov al, ':'
        call putc
        popf
        sbb al, al
        call hex8

        mov si, text_mbr
        call print
        xor ax, ax
        mov es, ax
        mov bx, 0x0600
        mov ax, 0x0201
        mov cx, 0x0001
        mov dx, 0x0080
        int 0x13
        mov al, [0x0600 + 0x1B0]
        jnc .mark
        mov al, 0xEE
.mark:
        call hex8

        mov si, text_d0
        call print
        mov ax, 0xD0FE
        mov dl, 0x80
        int 0x13
        call hex16

        mov si, text_c
        call print
        mov ax, 0x0200
        int 0x13
        sbb al, al
        call hex8
        mov ax, 0xD000
        int 0x13
        mov ah, 0x08
        int 0x13
        sbb al, al
        call hex8
        mov si, text_end
        call print
        serial_drain
        xchg bx, bx
.halt:
        cli
        hlt
        jmp .halt

        serial_routines

text_part       db 10, "PROBE part=", 0
text_dl         db " dl=", 0
text_si         db " si=", 0
                db " bp=", 0, " bx=", 0, " sp=", 0, " ds=", 0, " es=", 0, " ss=", 0
text_keys       db " keys=", 0
text_disks      db " disks=", 0
text_mbr        db " mbr80=", 0
text_d0         db " d0=", 0
text_c          db " c=", 0
text_end        db 10, "END", 10, 0

saved_si        dw 0
saved_bp        dw 0
saved_bx        dw 0
saved_sp        dw 0
saved_ds        dw 0
saved_es        dw 0
saved_ss        dw 0
saved_dl        db 0

        times 510 - ($ - $$) db 0
        dw 0xAA55
