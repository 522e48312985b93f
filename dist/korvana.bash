# bash completion for korvana: its host options, their files and the program options.
_korvana() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
  case $prev in
    --disk|--floppy|--keys|--screenshot|--apply|--menu-file|--menu-import|--passwords|--undo-file|/undo|/UNDO)
      COMPREPLY=($(compgen -f -- "$cur"))
      compopt -o filenames 2>/dev/null
      return ;;
    --lang)
      COMPREPLY=($(compgen -W "en zh" -- "$cur"))
      return ;;
    --install)
      COMPREPLY=($(compgen -W "mbr partition floppy" -- "$cur"))
      return ;;
    --geometry|--bad-sectors)
      COMPREPLY=()
      return ;;
  esac
  COMPREPLY=($(compgen -W "--disk --floppy --geometry --no-extensions --read-only --bad-sectors
    --window --keys --screenshot --lang --dump --json --apply --no-wipe --undo-file --format
    --menu-file --menu-export --menu-import --install --passwords --help --version
    /q /mbr /undo /?" -- "$cur"))
}
complete -F _korvana korvana
