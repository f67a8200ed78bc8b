#include "ortak/yerel_port.hpp"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace oskan::test {

int yerel_porta_bagla(int fd) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&a), n) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &n) != 0) {
    return 0;
  }
  // getsockname wrote the port in network byte order, so ntohs turns it back into a plain number.
  return ntohs(a.sin_port);
}

int bos_port() {
  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  const int port = yerel_porta_bagla(fd);
  ::close(fd);
  return port;
}

}  // namespace oskan::test
