# The demo's loopback peers: the replica site with its demo team, the
# stand-in analyzer service and chromedriver, kept in one state folder; and
# the demo account. Needs root_dir set to the checkout.
#   start_demo_peers STATE [SITE_PORT SERVICE_PORT DRIVER_PORT]   (none: free ports)
#   stop_demo_peers STATE
#   print_last_upload SERVICE_PORT
#   demo_account user|password
fixtures="$root_dir/tools/fixtures"

start_demo_peers() {
    local state="$1"
    echo "== starting the replica site, the stand-in analyzer service and chromedriver"
    "$fixtures/loopback-server-fixture" start "$state" replica_site \
        "$root_dir/tools/replica-site/replica_site.py" "${2:-0}"
    "$fixtures/loopback-server-fixture" start "$state" analyzer_service \
        "$root_dir/tools/fake-analyzer-service/analyzer_service.py" "${3:-0}"
    "$fixtures/chromedriver-fixture" start "$state" "${4:-0}"
}

stop_demo_peers() {
    "$fixtures/chromedriver-fixture" stop "$1" || true
    "$fixtures/loopback-server-fixture" stop "$1" replica_site || true
    "$fixtures/loopback-server-fixture" stop "$1" analyzer_service || true
}

print_last_upload() {
    echo
    echo "What the analyzer service received:"
    python3 -c 'import sys, urllib.request; sys.stdout.write(urllib.request.urlopen(sys.argv[1]).read().decode("utf-8"))' \
        "http://127.0.0.1:$1/stand-in/last-upload"
}

demo_account() {
    python3 -c 'import json, sys; print(json.load(open(sys.argv[1], encoding="utf-8"))[sys.argv[2]])' \
        "$root_dir/tools/demo-account.json" "$1"
}
