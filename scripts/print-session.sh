#!/usr/bin/env bash
# Sourced by scripts/wine-session.sh when PALLIMOR_SESSION_PRINTER=1, before wineboot.
# Starts a private cupsd (own config, spool and socket under $PALLIMOR_SESSION_DIR) with
# one PostScript printer "PDF", so the new Wine prefix finds it on Wine's PostScript
# driver. After wineboot, wine-session.sh calls pallimor_printer_to_file, which points
# that printer's port at a file and exports
#   PALLIMOR_PRINT_OUTPUT        Windows path of the file a printed page lands in
# When anything here fails the session still comes up, without the printer:
#   PALLIMOR_PRINT_SETUP_ERROR   what went wrong (the print tests report it)

pallimor_print_fail() {
  export PALLIMOR_PRINT_SETUP_ERROR="$1"
  unset PALLIMOR_PRINT_OUTPUT
  echo "print-session: $1 (printing is not available in this session)" >&2
}

pallimor_cups_start() {
  local dir="$PALLIMOR_SESSION_DIR/cups" d
  pallimor_print_reason="could not make $dir"
  for d in spool cache state tmp log ppd; do mkdir -p "$dir/$d" || return 1; done
  chmod 755 "$dir" "$dir/ppd"
  chmod 1777 "$dir/tmp"
  cat >"$dir/cups-files.conf" <<EOF
ServerRoot $dir
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/tmp
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
SystemGroup root
EOF
  cat >"$dir/cupsd.conf" <<EOF
Listen $dir/cups.sock
LogLevel warn
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
EOF
  command -v cupsd >/dev/null 2>&1 || { pallimor_print_reason="cupsd is not installed"; return 1; }
  cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" >"$dir/log/cupsd.out" 2>&1 &
  export PALLIMOR_CUPSD_PID=$!
  export CUPS_SERVER="$dir/cups.sock"
  local _
  for _ in $(seq 1 100); do
    if [ -S "$CUPS_SERVER" ] && lpstat -r >/dev/null 2>&1; then break; fi
    if ! kill -0 "$PALLIMOR_CUPSD_PID" 2>/dev/null; then
      pallimor_print_reason="cupsd exited: $(tail -q -n 3 "$dir/log/cupsd.out" "$dir/log/error_log" 2>/dev/null | tr '\n' ' ')"
      unset PALLIMOR_CUPSD_PID
      return 1
    fi
    sleep 0.05
  done
  lpstat -r >/dev/null 2>&1 || { pallimor_print_reason="cupsd did not answer on $CUPS_SERVER"; return 1; }

  local ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
  [ -f "$ppd" ] || { pallimor_print_reason="no printer description $ppd (printer-driver-cups-pdf)"; return 1; }
  # Wine prints to a file port, never through CUPS, so the device only has to exist.
  if ! { lpadmin -p PDF -v cups-pdf:/ -E -P "$ppd" && lpadmin -d PDF; } >"$dir/log/lpadmin.out" 2>&1; then
    pallimor_print_reason="lpadmin failed: $(tr '\n' ' ' <"$dir/log/lpadmin.out")"
    return 1
  fi
}

# After wineboot: the printed page goes to a file instead of the (failing) CUPS port.
pallimor_printer_to_file() {
  [ -n "${PALLIMOR_PRINT_SETUP_ERROR:-}" ] && return 0
  local printers='HKLM\System\CurrentControlSet\Control\Print\Printers\PDF'
  local ports='HKLM\Software\Microsoft\Windows NT\CurrentVersion\Ports'
  local unix="$PALLIMOR_SESSION_DIR/printed-page.ps"
  local windows="Z:${unix//\//\\}"
  if ! wine reg query "$printers" /v Port >/dev/null 2>&1; then
    pallimor_print_fail "the Wine prefix has no printer PDF (Wine found none through CUPS)"
    return 0
  fi
  # 32-bit programs see the registry's 32-bit view of Software.
  if ! { wine reg add "$ports" /v "$windows" /t REG_SZ /d '' /f /reg:64 &&
         wine reg add "$ports" /v "$windows" /t REG_SZ /d '' /f /reg:32 &&
         wine reg add "$printers" /v Port /t REG_SZ /d "$windows" /f; } >/dev/null 2>&1; then
    pallimor_print_fail "could not point the printer PDF at a file port"
    return 0
  fi
  export PALLIMOR_PRINT_OUTPUT="$windows"
  unset PALLIMOR_PRINT_SETUP_ERROR
}

unset PALLIMOR_PRINT_SETUP_ERROR PALLIMOR_PRINT_OUTPUT
pallimor_print_reason=
if ! pallimor_cups_start; then
  pallimor_print_fail "${pallimor_print_reason:-cupsd could not be started}"
fi
unset pallimor_print_reason
true
