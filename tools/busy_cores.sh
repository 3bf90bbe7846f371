# Sourced by the scripts that load the machine around what they run
# (repeat_tests.sh, bench_window_loss.sh): keeps cores busy, each with a busy loop
# of its own, until the script ends.
#   keep_cores_busy CORES BUSY BUSY_CORES
# CORES: the cores left to the work, as taskset takes them ("0,1", "2-5");
# BUSY: how many cores outside them are kept busy (fewer when the machine has
# fewer); BUSY_CORES: exactly these cores instead ("unset" for none chosen, ""
# for no core at all). Sets busy_loops to the loops' process ids.

# Whether core $1 is one of the list $2.
core_in_list() {
  local c="$1" part parts
  IFS=, read -ra parts <<<"$2"
  for part in "${parts[@]}"; do
    if [[ "$part" == *-* ]]; then
      [ "$c" -ge "${part%-*}" ] && [ "$c" -le "${part#*-}" ] && return 0
    elif [ "$c" = "$part" ]; then
      return 0
    fi
  done
  return 1
}

busy_loops=()
stop_busy_loops() { [ ${#busy_loops[@]} -eq 0 ] || kill "${busy_loops[@]}" 2>/dev/null || true; }

# A loop ends with the script that started it, however that ends (a signal, or
# SIGKILL, which runs no trap): it looks for the script now and then.
busy_loop="while kill -0 $$ 2>/dev/null; do for ((i = 0; i < 200000; i++)); do :; done; done"

keep_cores_busy() {
  local cores="$1" busy="$2" busy_cores="$3" c chosen
  trap stop_busy_loops EXIT
  trap 'stop_busy_loops; exit 130' INT TERM HUP
  if [ "$busy_cores" != unset ]; then
    IFS=, read -ra chosen <<<"$busy_cores"
    for c in "${chosen[@]}"; do
      [ -n "$c" ] || continue
      taskset -c "$c" bash -c "$busy_loop" &
      busy_loops+=("$!")
    done
  else
    for ((c = 0; c < $(nproc) && ${#busy_loops[@]} < busy; c++)); do
      core_in_list "$c" "$cores" && continue
      taskset -c "$c" bash -c "$busy_loop" &
      busy_loops+=("$!")
    done
  fi
}
