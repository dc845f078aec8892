#ifndef KK_PORT_HOLDER_H
#define KK_PORT_HOLDER_H

#include <QString>

// Who holds a port of this machine, for the message of a test that could not bind it:
// the program scripts/port-holder.sh names, "docs (pid 1234, this test program)" when it
// is the test's own process, "no program" when the port is free again by now.
enum class kk_port_kind { tcp, udp };
QString kk_port_holder_s(int port, kk_port_kind kind);

// "UDP port 65405 of channel 5 is held by ...": the holder of a runtime's channel, whose
// port is "654" and the channel's two digits.
QString kk_channel_holder_s(int channel);

#endif
