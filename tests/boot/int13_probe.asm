; A partition boot sector that calls every INT 13h function a loader or DOS uses, for drive 80h
; and then for 81h, and reports each call on COM1, one line:
;   I FF DD AX BX CX DX SI DI ES C SUM
; FF the function, DD the drive asked for, the registers after the call, C the carry and SUM the
; 16-bit sum of the read buffer and the 48h result area behind it (both cleared before each
; call), so that a read shows which sector of which disk it got. Before that a line
; "INT13 dl=NN" gives DL at entry, after it "END". The writes put a tag ("K", the function, the
; drive asked for) on CHS 0/0/63 (03h) and LBA 61 (43h), which the test finds in the images.
;   nasm -f bin int13_probe.asm

bits 16
org 0x7C00

%include "probe_serial.inc"

READ_BUFFER     equ 0x8000
RESULT_AREA     equ READ_BUFFER + 512       ; the 48h result buffer
RESULT_SIZE     equ 0x1A
AREA_WORDS      equ (512 + 32) / 2
TAG_BUFFER      equ 0x8400
TAG_LBA         equ 61

; One call: AH, AL, BX, and a word that is both CX and SI (CHS calls use the one, the
; extended calls the other); DH is 0, DI and ES are 0, DL the drive.
%macro disk_call 4
        db %1, %2
        dw %3, %4
%endmacro
CALL_SIZE       equ 6

start:
        xor ax, ax
        mov ds, ax
        mov [entry_dl], dl
        cld
        serial_start

        mov si, text_head
        call print
        mov al, [entry_dl]
        call hex8
        mov byte [TAG_BUFFER], 'K'
        mov byte [drive], 0x80
.drive:
        mov bp, calls
.call:
        xor ax, ax
        mov es, ax
        mov di, READ_BUFFER
        mov cx, AREA_WORDS
        rep stosw
        mov word [RESULT_AREA], RESULT_SIZE
        mov ah, [bp]
        mov dl, [drive]
        mov [TAG_BUFFER + 1], ah
        mov [TAG_BUFFER + 2], dl
        mov al, [bp + 1]
        mov bx, [bp + 2]
        mov cx, [bp + 4]
        mov si, cx
        xor dh, dh
        xor di, di
        push bp
        int 0x13
        pop bp
        pushf
        mov [cs:registers], ax
        mov [cs:registers + 2], bx
        mov [cs:registers + 4], cx
        mov [cs:registers + 6], dx
        mov [cs:registers + 8], si
        mov [cs:registers + 10], di
        mov [cs:registers + 12], es
        pop ax
        xor bx, bx
        mov ds, bx
        and al, 1
        mov [carry], al

        mov si, text_line
        call print
        mov al, [bp]
        call hex8
        mov al, ' '
        call putc
        mov al, [drive]
        call hex8
        mov bx, registers
        mov cx, 7
.register:
        mov al, ' '
        call putc
        mov ax, [bx]
        call hex16
        add bx, 2
        loop .register
        mov al, ' '
        call putc
        mov al, [carry]
        call nibble
        mov al, ' '
        call putc
        mov si, READ_BUFFER
        mov cx, AREA_WORDS
        xor dx, dx
.sum:
        lodsw
        add dx, ax
        loop .sum
        mov ax, dx
        call hex16

        add bp, CALL_SIZE
        cmp bp, calls_end
        jb .call
        inc byte [drive]
        cmp byte [drive], 0x81
        je .drive

        mov si, text_end
        call print
        serial_drain
.halt:
        cli
        hlt
        jmp .halt

        serial_routines

calls:
        disk_call 0x00, 0, 0, 0                         ; reset
        disk_call 0x01, 0, 0, 0                         ; status of the last call
        disk_call 0x02, 1, READ_BUFFER, 0x0001          ; read CHS 0/0/1
        disk_call 0x03, 1, TAG_BUFFER, 0x003F           ; write CHS 0/0/63
        disk_call 0x04, 1, READ_BUFFER, 0x0001          ; verify
        disk_call 0x05, 0, TAG_BUFFER, 0x0001           ; format no sectors: refused
        disk_call 0x08, 0, 0, 0                         ; drive parameters
        disk_call 0x0C, 0, 0, 0x0001                    ; seek
        disk_call 0x10, 0, 0, 0                         ; drive ready
        disk_call 0x15, 0, 0, 0                         ; disk type
        disk_call 0x41, 0, 0x55AA, 0                    ; extensions present
        disk_call 0x42, 0, 0, read_packet               ; extended read
        disk_call 0x43, 0, 0, tag_packet                ; extended write
        disk_call 0x44, 0, 0, read_packet               ; extended verify
        disk_call 0x45, 2, 0, 0                         ; lock status
        disk_call 0x46, 0, 0, 0                         ; eject: a fixed disk refuses
        disk_call 0x47, 0, 0, read_packet               ; extended seek
        disk_call 0x48, 0, 0, RESULT_AREA               ; extended drive parameters
calls_end:

read_packet     db 0x10, 0
                dw 1, READ_BUFFER, 0
                dq 0
tag_packet      db 0x10, 0
                dw 1, TAG_BUFFER, 0
                dq TAG_LBA

text_head       db 10, "INT13 dl=", 0
text_line       db 10, "I ", 0
text_end        db 10, "END", 10, 0

entry_dl        db 0
drive           db 0
carry           db 0
registers       times 7 dw 0

        times 510 - ($ - $$) db 0
        dw 0xAA55
