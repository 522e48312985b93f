; A boot sector followed by the kernel image it loads. At boot it fills segment 8000h with CCh (so
; that the kernel's data copy and bss clearing show), reads the kernel's sectors one by one with
; INT 13h function 02h to 7000h:0000h, stepping through the geometry that function 08h reports,
; and jumps to the kernel with DL = the boot drive.
;   nasm -f bin -DKERNEL_IMAGE='kernel.bin' test_loader.asm

bits 16
org 0x7C00

KERNEL_SEGMENT  equ 0x7000
DATA_SEGMENT    equ 0x8000

start:
        cli
        xor ax, ax
        mov ds, ax
        mov ss, ax
        mov sp, 0x7C00
        sti
        cld
        mov [drive], dl

        mov ax, DATA_SEGMENT
        mov es, ax
        xor di, di
        mov cx, 0x8000
        mov ax, 0xCCCC
        rep stosw

        mov ah, 0x08
        xor di, di
        mov es, di
        int 0x13
        jc failure
        and cl, 0x3F
        mov [sectors], cl
        mov [last_head], dh

        mov ax, KERNEL_SEGMENT
        mov es, ax
        xor bx, bx
        mov cx, 0x0002                  ; cylinder 0, sector 2
        xor dh, dh
        mov si, KERNEL_SECTORS
.next:
        mov dl, [drive]
        mov ax, 0x0201
        int 0x13
        jc failure
        mov ax, es
        add ax, 512 / 16
        mov es, ax
        mov al, cl
        and al, 0x3F
        cmp al, [sectors]
        jb .next_sector
        and cl, 0xC0
        or cl, 1
        cmp dh, [last_head]
        jb .next_head
        xor dh, dh
        add ch, 1
        jnc .advanced
        add cl, 0x40
        jmp .advanced
.next_head:
        inc dh
        jmp .advanced
.next_sector:
        inc cl
.advanced:
        dec si
        jnz .next

        mov dl, [drive]
        jmp KERNEL_SEGMENT:0x0000

failure:
        mov si, failure_text
.print:
        lodsb
        test al, al
        jz .halt
        mov ah, 0x0E
        xor bx, bx
        int 0x10
        jmp .print
.halt:
        cli
        hlt
        jmp .halt

failure_text    db "test loader: disk read failed", 13, 10, 0
drive           db 0
sectors         db 0
last_head       db 0

        times 510 - ($ - $$) db 0
        dw 0xAA55

kernel:
        incbin KERNEL_IMAGE
kernel_end:
        times (512 - (kernel_end - kernel) % 512) % 512 db 0

KERNEL_SECTORS  equ (kernel_end - kernel + 511) / 512
