#pragma once
// A port on 127.0.0.1 for a test's own server or a refusing address.

namespace oskan::test {

// Binds the socket `fd` to a free port on 127.0.0.1; the port, or 0 when that failed.
int yerel_porta_bagla(int fd);

// A port that was free a moment ago (bound and closed again), for a server started
// by another process.
int bos_port();

}  // namespace oskan::test
