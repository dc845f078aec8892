#ifndef KK_TEST_CHANNELS_H
#define KK_TEST_CHANNELS_H

// The ports of the runtime's UDP channels (6540n and 654nn for the channels 1 to 99) are
// the machine's, one each for every process: the reference's examples send and listen on
// channel 5, the other tests on the first channel they find free. A test that binds a
// channel's port or sends to one, itself or through the runtime, holds the channels while
// it does, from before it looks for a free channel until the ports it bound are free
// again: so no entry takes a port that another one looked at and found free, receives the
// datagrams another one sends, or holds channel 5 while an example listens on it. The
// lock is a file of the machine's temporary folder, readable by every user, so that every
// run, by hand or as another user, takes the same one. A hold made while the same
// process holds the channels already (a test that holds a channel's port and runs code
// that holds them for its own sends) shares that one.
class kk_test_channels {
public:
    // Waits until no other test holds the channels.
    kk_test_channels();
    ~kk_test_channels();
    kk_test_channels(const kk_test_channels&) = delete;
    kk_test_channels& operator=(const kk_test_channels&) = delete;

    // False where the lock's file could be neither made nor opened: the test then goes on
    // without it.
    bool held() const { return fd >= 0; }

private:
    // The process's lock and its holds: the lock goes with the last.
    static int fd;
    static int holds;
};

#endif
