#!/bin/sh
# Checks that a control library exports its plugin entry points and nothing
# of ours: every defined dynamic symbol must be a Qt plugin entry point, the
# C++ runtime's (std::) or the linker's own.  Prints the others and fails.
set -eu
lib="$1"
symbols=$(nm -D --defined-only "$lib" | cut -d' ' -f3- | c++filt)
echo "$symbols" | grep -q '^qt_plugin_instance$' || { echo "$lib: no qt_plugin_instance"; exit 1; }
echo "$symbols" | grep -q '^qt_plugin_query_metadata' || { echo "$lib: no qt_plugin_query_metadata"; exit 1; }
ours=$(echo "$symbols" | grep -Ev '^(qt_plugin_|std::|typeinfo for std::|typeinfo name for std::|vtable for std::|_edata$|_end$|__bss_start$|_init$|_fini$)' || true)
if [ -n "$ours" ]; then
    echo "$lib exports symbols of its own:"
    echo "$ours"
    exit 1
fi
