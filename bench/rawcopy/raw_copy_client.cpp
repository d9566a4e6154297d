// The client of the sync benchmark's raw copy in a fresh process: a plain program with no
// libraries of ours that connects to the loopback port, reads the stream's count (big-endian)
// and then its bytes into fresh memory, writes them to the file and ends.
//
//   bench_raw_copy_client PORT FILE     (exit 0 when the whole stream was copied)
#include <arpa/inet.h>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

bool ReceiveAll(int Socket, unsigned char* To, size_t Size)
{
    size_t got = 0;
    while (got < Size) {
        const ssize_t n = ::recv(Socket, To + got, Size - got, 0);
        if (n <= 0)
            return false;
        got += size_t(n);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<unsigned short>(std::atoi(argv[1])));
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0 || ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0)
        return 3;
    unsigned char count[4];
    if (!ReceiveAll(s, count, 4))
        return 4;
    const size_t size = (size_t(count[0]) << 24) | (size_t(count[1]) << 16) | (size_t(count[2]) << 8) | size_t(count[3]);
    auto* bytes = static_cast<unsigned char*>(std::malloc(size ? size : 1));
    if (!bytes || !ReceiveAll(s, bytes, size))
        return 5;
    ::close(s);
    const int f = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (f < 0)
        return 6;
    for (size_t written = 0; written < size;) {
        const ssize_t n = ::write(f, bytes + written, size - written);
        if (n <= 0)
            return 7;
        written += size_t(n);
    }
    ::close(f);
    std::free(bytes);
    return 0;
}
