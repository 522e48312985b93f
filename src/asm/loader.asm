; The loader sector's image, 416 bytes: entered at 0000h:7C00h with DL = the BIOS drive, it reads
; the kernel's data sectors to 8000h:2DC9h and its code sectors to 7000h:0000h, checks the data's
; signature and enters the kernel with that drive in DL. CHS reads, one sector per call, up to
; cylinder 1023; beyond that, one extended read for the data and one for the code. The installer
; fills in bytes 15-25; bytes 26-43 are filled in at run time.
;
; Some BIOSes enter a hard disk's boot sector with DL = 00h: a loader installed on a hard disk
; that gets a floppy number takes 80h, the disk a BIOS boots from.
;   nasm -f bin loader.asm

bits 16
org 0

LOADER_SEGMENT  equ 0x07C0
DATA_SEGMENT    equ 0x8000
DATA_OFFSET     equ 0x2DC9                      ; bootmgr/kernel_data.h: KERNEL_DATA_OFFSET
AT_BOOT         equ 3346                        ; gs_AtBoot inside the data block
CODE_SEGMENT    equ 0x7000
SECTOR_SIZE     equ 512

        jmp near start                          ; E9h 29h 00h
        db "KVN_Boot"
        db 0x55, 0xAA
        dw 0xA001                               ; version
code_sectors    db 0                            ; 15
data_sectors    db 0                            ; 16
install_drive   db 0                            ; 17: 00h on a floppy
cylinder        dw 0                            ; 18: FFFFh above 65535
head            db 0                            ; 20
sector          db 0                            ; 21: of the first data sector, 1-based
data_lba        dd 0                            ; 22
sectors_per_track db 0                          ; 26
last_head       db 0                            ; 27
packet:                                         ; 28: the extended read's packet
        db 0x10, 0
packet_count    db 0, 0
packet_offset   dw 0
packet_segment  dw 0
packet_lba      dd 0, 0

%if $ - $$ != 0x2C
%error "the loader's code must start at offset 2Ch"
%endif

start:
        cli
        mov ax, LOADER_SEGMENT
        mov ds, ax
        mov ss, ax
        xor sp, sp
        sti
        cld
        test dl, dl
        js .drive_known
        test byte [install_drive], 0x80
        jz .drive_known
        mov dl, 0x80
.drive_known:
        mov [drive], dl

        xor ah, ah                              ; the reset leaves DL as it is
        int 0x13
        mov ah, 0x08
        xor di, di
        mov es, di
        int 0x13
        jc failure
        mov [last_head], dh
        and cl, 0x3F
        mov [sectors_per_track], cl
        mov ax, DATA_SEGMENT
        mov es, ax

        cmp word [cylinder], 1023
        ja extended

        ; The CHS path: data, signature, code, one sector per call.
        mov bx, DATA_OFFSET
        movzx si, byte [data_sectors]
        call read_chs
        call check_signature
        mov ax, CODE_SEGMENT
        mov es, ax
        xor bx, bx
        movzx si, byte [code_sectors]
        call read_chs
        jmp enter_kernel

extended:
        mov al, [data_sectors]
        mov [packet_count], al
        mov dword [packet_offset], DATA_SEGMENT << 16 | DATA_OFFSET
        mov eax, [data_lba]
        mov [packet_lba], eax
        call read_extended
        call check_signature
        movzx eax, byte [data_sectors]
        add [packet_lba], eax
        mov al, [code_sectors]
        mov [packet_count], al
        mov dword [packet_offset], CODE_SEGMENT << 16
        call read_extended

enter_kernel:
        mov dl, [drive]
        mov ax, DATA_SEGMENT
        mov ds, ax
        mov es, ax
        mov ss, ax                              ; no interrupt before the next instruction
        xor sp, sp
        mov word [DATA_OFFSET + AT_BOOT], 1
        jmp CODE_SEGMENT:0x0000

; SI sectors from (cylinder, head, sector) to ES:BX onward, stepping through the geometry.
read_chs:
        mov cx, [cylinder]
        xchg ch, cl
        shl cl, 6
        or cl, [sector]
        mov dh, [head]
        mov dl, [drive]
        mov ax, 0x0201
        int 0x13
        jc failure
        add bx, SECTOR_SIZE
        mov ax, [head]                          ; AL = head, AH = sector
        inc ah
        cmp ah, [sectors_per_track]
        jbe .stepped
        mov ah, 1
        inc al
        cmp al, [last_head]
        jbe .stepped
        xor al, al
        inc word [cylinder]
.stepped:
        mov [head], ax
        dec si
        jnz read_chs
        ret

read_extended:
        mov si, packet
        mov ah, 0x42
        mov dl, [drive]
        int 0x13
        jc failure
        ret

; The 8 signature bytes at ES:2DC9h (ES = 8000h), or the failure.
check_signature:
        mov di, DATA_OFFSET
        mov si, signature
        mov cx, 8
        repe cmpsb
        jne failure
        ret

failure:
        mov si, failure_text
.print:
        lodsb
        mov ah, 0x0E
        xor bx, bx
        int 0x10
        test al, al
        jnz .print
.halt:
        jmp .halt

drive           db 0
signature       db "Korvana."

%if $ - $$ > 350
%error "the loader's code outgrows its 306 bytes"
%endif
        times 350 - ($ - $$) db 0
failure_text    db "Korvana Boot Manager kernel load failure.......", 0x07, 0x0A, 0x0D, 0x00
        db "Made in Korvana"
%if $ - $$ != 416
%error "the loader image is 416 bytes"
%endif
