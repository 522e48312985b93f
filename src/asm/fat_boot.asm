; The boot program of a FAT volume that holds no system: 128 bytes that quick format and the boot
; sector rescue copy into a new boot sector, behind the BPB (offset 62 for FAT12/16, 90 for
; FAT32). It says that the disk cannot start a system, waits for a key and restarts the boot.
;
; The image is assembled for offset 0. Its only position-dependent byte is the low byte of the
; message offset (image byte 14): the builder adds the copy offset to it. The code runs at
; 07C0:xxxx, so DS = 07C0h makes sector offsets the addresses.
;   nasm -f bin fat_boot.asm

bits 16
org 0

LOAD_SEGMENT    equ 0x07C0
IMAGE_SIZE      equ 128
CODE_SIZE       equ 44

start:
        cli
        mov ax, LOAD_SEGMENT
        mov ds, ax
        mov ss, ax
        mov sp, 0
        sti
        cld
        mov si, message             ; the immediate is image bytes 14-15
        xor bx, bx                  ; page 0, colour 0
print:
        lodsb
        mov ah, 0x0E
        int 0x10                    ; the terminating zero is sent as well
        cmp byte [si - 1], 0
        jne print
        mov ah, 0x00
        int 0x16
        cli
        xor ax, ax
        mov ds, ax
        mov ss, ax
        dec sp                      ; SP = FFFFh: the interrupts above left it at 0
        sti
        int 0x19

%if $ - start != CODE_SIZE
%error "the code must be 44 bytes"
%endif

message:
        db 13, 10, "The disk is Non-System disk !", 13, 10
        db "Please use System software to make system file .", 13, 10, 0

%if $ - start != IMAGE_SIZE
%error "the image must be 128 bytes"
%endif
