#include "kk_socket_l.h"

kk_socket_l::kk_socket_l(kk_z_l* z) : z_p(z) {}

kk_socket_l::~kk_socket_l() { receive_cancel(); }

// No receive worker exists yet, so there is nothing to stop beyond the switch.
int kk_socket_l::receive_cancel() {
    sw_receive = 0;
    return 0;
}
