; The program's standard master boot record code: 361 bytes that the MBR rebuild puts in front of
; the saved-type bytes and the partition table of a sector.
;
; The BIOS loads the sector at 0000:7C00. The code copies the whole sector to 0000:0600 and goes
; on in the copy, where the table is addressed with DS = 0060h (so offsets below are sector
; offsets). It boots the one active primary partition of drive 80h: extended read (INT 13h 42h)
; when the BIOS has the extensions, else a CHS read (02h) with the entry's own CHS bytes. The boot
; sector it loads is entered at 0000:7C00 with DS = ES = 0, SI = the entry in the copy and
; DL = 80h.
;   nasm -f bin standard_mbr.asm

bits 16
org 0

COPY_SEGMENT    equ 0x0060          ; the sector runs from 0000:0600 after the copy
LOAD_SEGMENT    equ 0x07C0          ; the partition's boot sector goes to 0000:7C00
TABLE           equ 0x1BE
ENTRY_SIZE      equ 16
ENTRY_COUNT     equ 4
BOOT_DRIVE      equ 0x80
ATTEMPTS        equ 3

CODE_END        equ 0x0F7           ; packet and texts follow at fixed offsets
IMAGE_SIZE      equ 0x169

; Relocation. Only position-independent code before the far jump: it still runs at 7C00h.
start:
        cli
        xor ax, ax
        mov ss, ax
        mov sp, 0x7C00
        sti
        cld
        mov ds, ax
        mov es, ax
        mov si, sp
        mov di, COPY_SEGMENT * 16
        mov cx, 256
        rep movsw
        jmp 0x0000:COPY_SEGMENT * 16 + relocated

        times 0x23 - ($ - $$) nop       ; negative (an error) when the copy loop grows
relocated:
        mov ax, COPY_SEGMENT
        mov ds, ax
        mov ax, LOAD_SEGMENT
        mov es, ax

; The first entry marked 80h is the active one; every other entry must be marked 00h.
        mov si, TABLE
        mov cx, ENTRY_COUNT
.scan:
        mov al, [si]
        cmp al, BOOT_DRIVE
        je .found
        test al, al
        jnz invalid_table
        add si, ENTRY_SIZE
        loop .scan
        int 0x18
        jmp halt

.found:
        mov di, si                      ; the active entry (DI: BP would address SS)
.rest:
        add si, ENTRY_SIZE
        dec cx
        jz check_extensions
        cmp byte [si], 0
        jne invalid_table
        jmp .rest

check_extensions:
        mov ah, 0x41
        mov bx, 0x55AA
        mov dl, BOOT_DRIVE
        int 0x13
        jc chs_read
        cmp bx, 0xAA55
        jne chs_read
        test cl, 1
        jz chs_read

; Extended read of the entry's start LBA through the packet at 0F7h.
        mov bp, ATTEMPTS
.attempt:
        mov word [packet + 2], 1
        mov word [packet + 4], 0
        mov word [packet + 6], LOAD_SEGMENT
        mov ax, [di + 8]
        mov [packet + 8], ax
        mov ax, [di + 10]
        mov [packet + 10], ax
        mov si, packet
        mov ah, 0x42
        mov dl, BOOT_DRIVE
        int 0x13
        jnc loaded
        call reset_or_fail
        jmp .attempt

; CHS read with the entry's bytes as they stand: DL = boot indicator, DH = head, CX = sector and
; cylinder.
chs_read:
        mov bp, ATTEMPTS
.attempt:
        mov dx, [di]
        mov cx, [di + 2]
        xor bx, bx
        mov ax, 0x0201
        int 0x13
        jnc loaded
        call reset_or_fail
        jmp .attempt

; After a failed attempt: resets the disk when another attempt is left, else reports the error.
reset_or_fail:
        dec bp
        jz load_error
        xor ah, ah
        mov dl, BOOT_DRIVE
        int 0x13
        ret

loaded:
        cmp word [es:0x1FE], 0xAA55
        jne missing_system
        lea si, [di + COPY_SEGMENT * 16]
        xor ax, ax
        mov ds, ax
        mov es, ax
        mov dl, BOOT_DRIVE
        jmp 0x0000:0x7C00

invalid_table:
        mov si, text_invalid
        jmp print
load_error:
        mov si, text_load_error
        jmp print
missing_system:
        mov si, text_missing

; Teletype output of the text at DS:SI, its zero byte included; then the machine stops here.
print:
        lodsb
        mov ah, 0x0E
        xor bx, bx
        int 0x10
        test al, al
        jnz print
halt:
        jmp halt

        times CODE_END - ($ - $$) db 0  ; negative (an error) when the code outgrows 247 bytes

packet:
        db 0x10
        times 15 db 0

; Stops the assembly with a negative TIMES value unless the image has reached offset %1 exactly.
%macro offset_is 1
        times ($ - $$) - (%1) db 0
        times (%1) - ($ - $$) db 0
%endmacro

        offset_is 0x107
text_invalid:
        db "Invalid partition table!", 0
        offset_is 0x120
text_load_error:
        db "Error loading operating system!", 0
        offset_is 0x140
text_missing:
        db "Missing operating system!", 0
        offset_is 0x15A
        db "Made in Korvana"
        offset_is IMAGE_SIZE
