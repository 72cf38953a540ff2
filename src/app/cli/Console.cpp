// SPDX-License-Identifier: GPL-3.0-or-later
// The standard streams: closed descriptors, binary mode and colour on the console, terminal checks.
#include "app/cli/Console.h"

#include <cstdio>
#include <iostream>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tavrel::cli {

namespace {

#ifdef _WIN32
int Descriptor(StandardStream stream) {
    return stream == StandardStream::Input ? 0 : stream == StandardStream::Output ? 1 : 2;
}

void EnableColourSequences(DWORD which) {
    const HANDLE handle = ::GetStdHandle(which);
    DWORD mode = 0;
    if (handle != INVALID_HANDLE_VALUE && ::GetConsoleMode(handle, &mode))
        ::SetConsoleMode(handle, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}
#else
int Descriptor(StandardStream stream) {
    return stream == StandardStream::Input    ? STDIN_FILENO
           : stream == StandardStream::Output ? STDOUT_FILENO
                                              : STDERR_FILENO;
}

bool IsClosed(int fd) {
    return ::fcntl(fd, F_GETFD) == -1 && errno == EBADF;
}
#endif

} // namespace

#ifdef _WIN32
void PrepareStandardStreams() {
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
    EnableColourSequences(STD_OUTPUT_HANDLE);
    EnableColourSequences(STD_ERROR_HANDLE);
}

bool IsTerminal(StandardStream stream) {
    return ::_isatty(Descriptor(stream)) != 0;
}
#else
// Standard descriptors closed by the caller: their numbers are taken by /dev/null so that no file the
// program opens (a settings file, a device node) receives its output or error lines, and a closed standard
// output marks the stream failed so that the output check reports it.
void PrepareStandardStreams() {
    const bool stdoutClosed = IsClosed(STDOUT_FILENO);
    while (IsClosed(STDIN_FILENO) || IsClosed(STDOUT_FILENO) || IsClosed(STDERR_FILENO)) {
        const int fd = ::open("/dev/null", O_RDWR); // takes the lowest free number
        if (fd < 0)
            break;
        if (fd > STDERR_FILENO) {
            ::close(fd);
            break;
        }
    }
    if (stdoutClosed)
        std::cout.setstate(std::ios::badbit);
}

bool IsTerminal(StandardStream stream) {
    return ::isatty(Descriptor(stream)) == 1;
}
#endif

} // namespace tavrel::cli
