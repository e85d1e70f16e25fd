#!/usr/bin/env bash
# The phone link between the real programs: shopwise-cli send on the desktop's side and
# mobile-link-receiver on the app's.
#   phone-link-network.sh BUILD_DIR loopback   files sent over loopback give the same calc figures;
#                                              a wrong code gets nothing and both sides say so
#   phone-link-network.sh BUILD_DIR capture    a capture of the test's own traffic holds no analysis text
#   phone-link-network.sh BUILD_DIR choice     of two devices that answer, one not chosen with --device
#                                              gets no connection at all (captured); three wrong codes over
#                                              three runs refuse the fourth
#   phone-link-network.sh BUILD_DIR broadcast  discovery by broadcast, inside two network namespaces
#                                              made for the test and joined by a veth pair
# Exit 77 (skipped) when this machine cannot capture or make namespaces; nothing is ever sent to an
# address outside this machine.
set -euo pipefail
build=$(cd "$1" && pwd)
mode=$2
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cli="$build/tools/shopwise-cli/shopwise-cli"
receiver="$build/tools/mobile-link-receiver/mobile-link-receiver"
examples=("$root/examples/high-street-shop.rvxacc" "$root/examples/office-suite.rvxacc" "$root/examples/overall-store.rvxacc")
work=$(mktemp -d)
# The wrong codes are counted in the folder of this settings file, never the user's own.
settings="$work/Shopwise.ini"
cleanup_steps=("rm -rf '$work'")
cleanup() { for step in "${cleanup_steps[@]}"; do eval "$step" || true; done; }
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
skip() { echo "SKIP: $*"; exit 77; }

# A free UDP port for a receiver's discovery.
free_port() { python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# Starts a receiver in the background: start_receiver NAME CODE PORT [PREFIX...] (PREFIX runs it, e.g. in a namespace)
start_receiver() {
    local name=$1 code=$2 port=$3
    shift 3
    mkdir -p "$work/$name"
    "$@" "$receiver" --code "$code" --into "$work/$name" --port "$port" --wait "${WAIT:-60}" ${BIND:+--bind "$BIND"} \
        ${NAME:+--name "$NAME"} \
        >"$work/$name.log" 2>&1 &
    echo $! >"$work/$name.pid"
    for _ in $(seq 50); do grep -q '^listening' "$work/$name.log" && return 0; sleep 0.1; done
    cat "$work/$name.log" >&2
    fail "the receiver $name did not start"
}

# Waits for a receiver; its exit status is left in $received.
wait_receiver() {
    received=0
    wait "$(cat "$work/$1.pid")" || received=$?
}

same_figures() {
    local original=$1 received=$2
    [ -f "$received" ] || fail "$(basename "$received") did not arrive"
    diff <("$cli" calc "$original" --json) <("$cli" calc "$received" --json) >/dev/null ||
        fail "$(basename "$received") does not give the figures of the file sent"
}

case "$mode" in
loopback)
    port=$(free_port)
    start_receiver right 158 "$port"
    echo 158 | "$cli" send --settings "$settings" --code - --target "127.0.0.1:$port" --wait 1 "${examples[@]}" >"$work/send.out" 2>&1 ||
        { cat "$work/send.out"; fail "send to the right code failed"; }
    ! grep -q "visible to other users" "$work/send.out" || fail "a code from the standard input drew the warning"
    grep -q "sent 3 file(s) to 1 of 1 device(s)" "$work/send.out" || fail "send did not report its delivery"
    wait_receiver right; [ "$received" = 0 ] || { cat "$work/right.log"; fail "the receiver did not take the stream"; }
    grep -q "Received 3 file(s) in 158_3_FileStream." "$work/right.log" || fail "the stream's name is wrong"
    for file in "${examples[@]}"; do same_figures "$file" "$work/right/$(basename "$file")"; done

    port=$(free_port)
    start_receiver wrong 157 "$port"
    status=0
    "$cli" send --settings "$settings" --code 158 --target "127.0.0.1:$port" --wait 1 "${examples[0]}" >"$work/send.out" 2>&1 || status=$?
    [ "$status" = 1 ] || fail "send to a wrong code exited with $status"
    grep -q "visible to other users" "$work/send.out" || fail "a code on the command line drew no warning"
    grep -q "entered a wrong code" "$work/send.out" || fail "send did not say the code was wrong"
    wait_receiver wrong; [ "$received" = 1 ] || fail "the receiver with the wrong code did not fail"
    grep -q "stream bytes received: 0" "$work/wrong.log" || fail "the receiver with the wrong code got stream bytes"
    [ -z "$(ls -A "$work/wrong")" ] || fail "the receiver with the wrong code wrote files"
    echo "loopback: 3 files delivered with the same figures; a wrong code got nothing"
    ;;
capture)
    command -v tcpdump >/dev/null || skip "tcpdump is not installed"
    # The test's own address on the loopback interface, so that the capture holds nothing else.
    address=127.0.0.77
    port=$(free_port)
    tcpdump -i lo -U -w "$work/link.pcap" "host $address" >"$work/tcpdump.log" 2>&1 &
    capture=$!
    cleanup_steps+=("kill $capture 2>/dev/null")
    for _ in $(seq 50); do grep -q "listening on" "$work/tcpdump.log" && break; sleep 0.1; done
    grep -q "listening on" "$work/tcpdump.log" || skip "cannot capture on the loopback interface: $(cat "$work/tcpdump.log")"
    sleep 1 # the capture is running some moments after it says so
    BIND=$address start_receiver right 246 "$port"
    "$cli" send --settings "$settings" --code 246 --target "$address:$port" --wait 1 "${examples[@]}" >"$work/send.out" 2>&1 ||
        { cat "$work/send.out"; fail "send failed"; }
    wait_receiver right; [ "$received" = 0 ] || fail "the receiver did not take the stream"
    sleep 1
    kill -INT "$capture"
    wait "$capture" || true
    packets=$(tcpdump -r "$work/link.pcap" 2>/dev/null | wc -l)
    [ -n "${RVX_DEBUG_CAPTURE:-}" ] && tcpdump -nr "$work/link.pcap"
    [ "$packets" -ge 10 ] || fail "the capture holds only $packets packets"
    # The encrypted stream is there: the capture is larger than the files sent.
    [ "$(stat -c %s "$work/link.pcap")" -gt "$(cat "${examples[@]}" | wc -c)" ] || fail "the capture misses the stream"
    # Texts every analysis file holds, the stream's own lines and the code.
    for text in TRVXAccommodationList RVXID "{file=" "{separator}" FileStream ZoneARate "High Street" 246_3; do
        if grep -aqF "$text" "$work/link.pcap"; then fail "the capture shows \"$text\" in clear"; fi
    done
    # The same texts are in the files that arrived, so the search above can find them.
    grep -aqF TRVXAccommodationList "$work/right/high-street-shop.rvxacc" || fail "the check's texts are wrong"
    echo "capture: $packets packets, no analysis text in clear"
    ;;
choice)
    command -v tcpdump >/dev/null || skip "tcpdump is not installed"
    anna=127.0.0.78 ben=127.0.0.79
    tcpdump -i lo -U -w "$work/ben.pcap" "host $ben" >"$work/tcpdump.log" 2>&1 &
    capture=$!
    cleanup_steps+=("kill $capture 2>/dev/null")
    for _ in $(seq 50); do grep -q "listening on" "$work/tcpdump.log" && break; sleep 0.1; done
    grep -q "listening on" "$work/tcpdump.log" || skip "cannot capture on the loopback interface: $(cat "$work/tcpdump.log")"
    sleep 1
    port=$(free_port)
    BIND=$anna NAME=Anna start_receiver anna 246 "$port"
    BIND=$ben NAME=Ben WAIT=60 start_receiver ben 246 "$port"
    # Both answer; without --device neither is chosen, and both are named.
    status=0
    echo 246 | "$cli" send --settings "$settings" --code - --target "$anna:$port" --target "$ben:$port" --wait 1 \
        "${examples[0]}" >"$work/none.out" 2>&1 || status=$?
    [ "$status" = 1 ] || { cat "$work/none.out"; fail "send to two devices without --device exited with $status"; }
    grep -q "2 device(s) answered (Anna ($anna), Ben ($ben))" "$work/none.out" ||
        grep -q "2 device(s) answered (Ben ($ben), Anna ($anna))" "$work/none.out" ||
        { cat "$work/none.out"; fail "the devices that answered were not named"; }
    grep -q "choose the device to send to with --device" "$work/none.out" || fail "send did not say how to choose"
    # Anna chosen: she gets the files, Ben nothing.
    echo 246 | "$cli" send --settings "$settings" --code - --target "$anna:$port" --target "$ben:$port" --wait 1 \
        --device Anna "${examples[@]}" >"$work/send.out" 2>&1 || { cat "$work/send.out"; fail "send to Anna failed"; }
    grep -q "sent 3 file(s) to 1 of 1 device(s)" "$work/send.out" || { cat "$work/send.out"; fail "send did not report"; }
    wait_receiver anna; [ "$received" = 0 ] || fail "Anna did not take the stream"
    for file in "${examples[@]}"; do same_figures "$file" "$work/anna/$(basename "$file")"; done
    kill "$(cat "$work/ben.pid")" 2>/dev/null || true # never chosen, he would wait out his time
    wait_receiver ben; [ "$received" != 0 ] || fail "Ben, never chosen, says he received a stream"
    [ -z "$(ls -A "$work/ben")" ] || fail "Ben, never chosen, wrote files"
    sleep 1
    kill -INT "$capture"
    wait "$capture" || true
    udp=$(tcpdump -nr "$work/ben.pcap" udp 2>/dev/null | wc -l)
    tcp=$(tcpdump -nr "$work/ben.pcap" tcp 2>/dev/null | wc -l)
    [ "$udp" -ge 4 ] || fail "the capture misses Ben's answers to discovery ($udp datagrams)"
    [ "$tcp" = 0 ] || { tcpdump -nr "$work/ben.pcap" tcp; fail "Ben, never chosen, was connected to ($tcp packets)"; }

    # Three wrong codes over three runs: the fourth run is refused before it looks for a device.
    for run in 1 2 3; do
        port=$(free_port)
        WAIT=10 start_receiver "guess$run" 157 "$port"
        status=0
        echo 158 | "$cli" send --settings "$settings" --code - --target "127.0.0.1:$port" --wait 1 "${examples[0]}" \
            >"$work/guess.out" 2>&1 || status=$?
        [ "$status" = 1 ] || { cat "$work/guess.out"; fail "wrong code $run exited with $status"; }
        grep -q "entered a wrong code" "$work/guess.out" || { cat "$work/guess.out"; fail "wrong code $run not said"; }
        wait_receiver "guess$run"
    done
    grep -q "^WrongCodes=3" "$work/PhoneLinkTries.ini" || fail "the wrong codes are not kept beside the settings file"
    port=$(free_port)
    WAIT=3 start_receiver right 158 "$port"
    status=0
    echo 158 | "$cli" send --settings "$settings" --code - --target "127.0.0.1:$port" --wait 1 "${examples[0]}" \
        >"$work/refused.out" 2>&1 || status=$?
    [ "$status" = 1 ] || fail "the fourth run after three wrong codes exited with $status"
    grep -q "A wrong code was entered three times. Sending to the phone is refused for" "$work/refused.out" ||
        { cat "$work/refused.out"; fail "the refusal was not said"; }
    wait_receiver right; [ "$received" != 0 ] || fail "the device got a stream while sending was refused"
    echo "choice: Ben answered $udp datagrams and got no connection; the fourth run after three wrong codes was refused"
    ;;
broadcast)
    command -v ip >/dev/null || skip "the ip program is not installed"
    a="rvxl-desk-$$" b="rvxl-app-$$"
    ip netns add "$a" 2>"$work/netns.log" || skip "cannot make network namespaces here: $(cat "$work/netns.log")"
    cleanup_steps+=("ip netns del $a")
    ip netns add "$b" || fail "cannot make a second namespace"
    cleanup_steps+=("ip netns del $b")
    ip link add "vd$$" netns "$a" type veth peer name "va$$" netns "$b" || skip "cannot make a veth pair here"
    ip -n "$a" addr add 10.213.7.1/24 broadcast 10.213.7.255 dev "vd$$"
    ip -n "$b" addr add 10.213.7.2/24 broadcast 10.213.7.255 dev "va$$"
    for ns in "$a" "$b"; do ip -n "$ns" link set lo up; done
    ip -n "$a" link set "vd$$" up
    ip -n "$b" link set "va$$" up
    # The default discovery: a broadcast on every network of the desktop's namespace.
    start_receiver default 321 47390 ip netns exec "$b"
    ip netns exec "$a" "$cli" send --settings "$settings" --code 321 --wait 1.5 "${examples[0]}" >"$work/send.out" 2>&1 ||
        { cat "$work/send.out" "$work/default.log"; fail "send by broadcast failed"; }
    wait_receiver default; [ "$received" = 0 ] || fail "the receiver found by broadcast did not take the stream"
    same_figures "${examples[0]}" "$work/default/$(basename "${examples[0]}")"
    # A subnet mask as the target: the broadcast address of the desktop's network under it.
    start_receiver subnet 321 47390 ip netns exec "$b"
    ip netns exec "$a" "$cli" send --settings "$settings" --code 321 --target 255.255.255.0 --wait 1.5 "${examples[1]}" >"$work/send.out" 2>&1 ||
        { cat "$work/send.out"; fail "send to a subnet failed"; }
    wait_receiver subnet; [ "$received" = 0 ] || fail "the receiver found on the subnet did not take the stream"
    echo "broadcast: found and served inside the test's own namespaces"
    ;;
*)
    fail "unknown mode $mode"
    ;;
esac
