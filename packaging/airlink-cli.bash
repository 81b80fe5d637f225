# bash completion for airlink-cli
_airlink_cli()
{
    local cur prev words cword
    _init_completion || return

    local commands="info search get set export import upgrade linktest scan send monitor ports help"
    local global="--port --ports-from --jobs --baud --timeout --password --lang --quiet --help --version"

    case $prev in
        --port)
            local ports
            ports=$(compgen -G '/dev/serial/by-id/*'; compgen -G '/dev/ttyUSB*'; compgen -G '/dev/ttyACM*'; compgen -G '/dev/ttyS*')
            COMPREPLY=($(compgen -W "$ports" -- "$cur"))
            [[ $cur == */* || -z $ports ]] && _filedir
            return
            ;;
        --ports-from)
            _filedir
            return
            ;;
        --baud)
            COMPREPLY=($(compgen -W "1200 2400 4800 9600 19200 38400 57600 115200" -- "$cur"))
            return
            ;;
        --jobs | --timeout | --password | --address | --seconds | --id | --save-addr | --retries | \
            --count | --interval | --data | --channels | --time)
            return
            ;;
        --mode)
            COMPREPLY=($(compgen -W "rssi echo" -- "$cur"))
            return
            ;;
        --lang)
            COMPREPLY=($(compgen -W "zh en auto" -- "$cur"))
            return
            ;;
    esac

    # The command is the first word that is neither an option nor an option's value.
    local i command=""
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            --port | --ports-from | --jobs | --baud | --timeout | --password | --lang) ((i++)) ;;
            -*) ;;
            *) command=${words[i]}; break ;;
        esac
    done

    if [[ -z $command ]]; then
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W "$global" -- "$cur"))
        else
            COMPREPLY=($(compgen -W "$commands" -- "$cur"))
        fi
        return
    fi

    local options=""
    case $command in
        info | get | set | export | import) options="--address" ;;
        search | monitor) options="--seconds" ;;
        upgrade) options="--address --id --save-addr --later --retries" ;;
        linktest) options="--address --mode --count --interval --timeout --data" ;;
        scan) options="--channels --time" ;;
        help)
            COMPREPLY=($(compgen -W "${commands% help}" -- "$cur"))
            return
            ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options --help --quiet --lang" -- "$cur"))
    else
        case $command in
            export | import | upgrade) _filedir ;;
        esac
    fi
} &&
    complete -F _airlink_cli airlink-cli
