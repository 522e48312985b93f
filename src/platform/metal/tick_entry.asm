; The boot-time kernel's timer tick entry (INT 1Ch) and KernelTickEntry(), its address.
;
; The tick arrives on whatever stack the interrupted code used: the kernel's own, or one of the
; BIOS's. The entry saves the registers there, loads the kernel's data segment, runs TickHandler
; on a small stack of its own in that segment, goes back to the interrupted stack, calls the
; previous handler as an interrupt and returns from the interrupt with every register restored.

bits 16

DATA_SEGMENT    equ 0x8000
TICK_STACK_SIZE equ 256

extern TickHandler
extern gs_OldTickVector

section .text.TickEntry progbits alloc exec nowrite align=1

TickEntry:
        pushad
        push ds
        push es
        mov ax, DATA_SEGMENT
        mov ds, ax
        mov es, ax
        mov [interrupted_stack], esp
        mov [interrupted_stack+4], ss
        mov ss, ax
        mov esp, tick_stack_top
        cld
        call dword TickHandler
        lss esp, [interrupted_stack]
        pushf
        call far [gs_OldTickVector]
        pop es
        pop ds
        popad
        iret

; FarPtr KernelTickEntry(): gcc returns the structure through a hidden pointer, which the callee
; pops. The entry lies in the kernel's code segment, the one running now.
section .text.KernelTickEntry progbits alloc exec nowrite align=1

global _Z15KernelTickEntryv
_Z15KernelTickEntryv:
        mov eax, [esp+4]
        mov word [eax], TickEntry
        mov [eax+2], cs
        o32 ret 4

section .bss.TickEntry nobits alloc noexec write align=4

interrupted_stack:
        resd 1                          ; ESP, then SS: the operand of LSS
        resw 1
        alignb 4
tick_stack:
        resb TICK_STACK_SIZE
tick_stack_top:
