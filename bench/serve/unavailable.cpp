// The Windows bench serves no live panel: its web server library is the Linux bench's.
#include "bench/serve/server.h"

namespace bench {

int serve_panel(const ServeOptions&, std::ostream&) {
    throw BenchError("serve runs on the Linux bench (dist/bin/bench); the Windows bench only draws");
}

} // namespace bench
