/* The kernel's flat image: code linked at offset 0 of segment 7000h, followed by the load image of
   its constant and initialised data, whose addresses are offsets in segment 8000h. The entry stub
   copies that data to 8000h:0000h and zeroes the bss behind it; the stack takes the top of
   segment 8000h. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(KernelEntry)

SEGMENT_SIZE = 0x10000;
STACK_SIZE = 0x1000;

SECTIONS
{
  .text 0 : {
    KEEP(*(.entry))
    *(.text .text.*)
  }

  .data 0 : AT(ALIGN(LOADADDR(.text) + SIZEOF(.text), 4)) {
    __ctors_start = .;
    KEEP(*(.preinit_array .preinit_array.* .init_array .init_array.* .ctors .ctors.*))
    KEEP(*(.fini_array .fini_array.* .dtors .dtors.*))
    __ctors_end = .;
    *(.rodata .rodata.*)
    *(.data .data.*)
    /* A test kernel carries the kernel's data block inside its own data; the boot kernel's
       script (kernel_boot.ld) leaves it to the loader. */
    *(.kernel_data)
    . = ALIGN(4);
  }
  __data_start = ADDR(.data);
  __data_load = LOADADDR(.data);
  __data_size = SIZEOF(.data);
  __image_end = LOADADDR(.data) + SIZEOF(.data);

  .bss (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.* COMMON)
    . = ALIGN(4);
    __bss_end = .;
  }
  __bss_size = __bss_end - __bss_start;

  /* Sections the linker makes for position-independent code and indirect functions: empty here,
     and so they must stay. */
  .dynamic_linking (INFO) : {
    *(.got .got.plt .igot.plt .plt .iplt .rel.got .rel.iplt .rel.plt .rel.dyn)
  }

  /DISCARD/ : {
    *(.comment) *(.note .note.*) *(.eh_frame .eh_frame_hdr)
  }
}

ASSERT(__ctors_end == __ctors_start,
       "kernel image: static constructors and destructors are not allowed (use constant initialisers)")
ASSERT(SIZEOF(.dynamic_linking) == 0,
       "kernel image: position-independent code or indirect functions cannot run in the kernel")
ASSERT(__image_end <= SEGMENT_SIZE,
       "kernel image: code and its load data outgrow the 64 KiB code segment")
ASSERT(__bss_end <= SEGMENT_SIZE - STACK_SIZE,
       "kernel image: data, bss and the 4 KiB stack outgrow the 64 KiB data segment")
