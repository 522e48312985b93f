/* The boot kernel's flat image: as kernel.ld, but the kernel's data block is not part of the image.
   The loader reads it from its own sectors to 8000h:2DC9h (KERNEL_DATA_OFFSET); its section (the
   block behind one leading byte) is placed there without contents, and the kernel's other data and
   bss follow the block's 12 sectors, so that the entry stub's copy and clearing leave it alone. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(KernelEntry)

SEGMENT_SIZE = 0x10000;
KERNEL_DATA_OFFSET = 0x2DC9;
KERNEL_DATA_SECTORS_END = KERNEL_DATA_OFFSET + 12 * 512;
STACK_SIZE = 0x1000;

SECTIONS
{
  .text 0 : {
    KEEP(*(.entry))
    *(.text .text.*)
  }

  /* Not allocated in the image (COPY): its addresses are set, its bytes are the loader's. Unlike
     NOLOAD, which the overlap check would set against .text's offsets in the other segment. */
  .kernel_data (KERNEL_DATA_OFFSET - 1) (COPY) : {
    KEEP(*(.kernel_data))
  }

  .data ALIGN(KERNEL_DATA_SECTORS_END, 4) : AT(ALIGN(LOADADDR(.text) + SIZEOF(.text), 4)) {
    __ctors_start = .;
    KEEP(*(.preinit_array .preinit_array.* .init_array .init_array.* .ctors .ctors.*))
    KEEP(*(.fini_array .fini_array.* .dtors .dtors.*))
    __ctors_end = .;
    *(.rodata .rodata.*)
    *(.data .data.*)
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

/* The lead byte and the block, nothing else: the block then starts at KERNEL_DATA_OFFSET. */
ASSERT(SIZEOF(.kernel_data) == 1 + 5963, "kernel image: the data block is 5963 bytes behind its lead byte")
ASSERT(__ctors_end == __ctors_start,
       "kernel image: static constructors and destructors are not allowed (use constant initialisers)")
ASSERT(SIZEOF(.dynamic_linking) == 0,
       "kernel image: position-independent code or indirect functions cannot run in the kernel")
ASSERT(__image_end <= SEGMENT_SIZE,
       "kernel image: code and its load data outgrow the 64 KiB code segment")
ASSERT(__bss_end <= SEGMENT_SIZE - STACK_SIZE,
       "kernel image: data, bss and the 4 KiB stack outgrow the 64 KiB data segment")
