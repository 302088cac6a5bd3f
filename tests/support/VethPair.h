#pragma once
// Two network namespaces joined by a veth pair, for live capture tests; needs root and the ip tool.
// Deleting the namespaces (always, in the destructor) removes the pair with them. The addresses are
// one private /24 used only inside the two namespaces. The thread that makes the pair (the test's)
// may enter either namespace: the destructor brings it back to the namespace it was in, so the next
// test of the process starts where this one did.
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

class VethPair {
public:
    // Namespaces "<prefix>-a-<pid>" and "<prefix>-b-<pid>"; interfaces ifA and ifB get subnet.1 and subnet.2.
    VethPair(const std::string& prefix, const std::string& ifA, const std::string& ifB, const std::string& subnet)
    {
        const std::string id = std::to_string(getpid());
        m_A = prefix + "-a-" + id;
        m_B = prefix + "-b-" + id;
        if (geteuid() != 0 || std::system("command -v ip >/dev/null 2>&1") != 0)
            return;
        m_Home = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        // Without IPv6 the links stay quiet (no router solicitations, no duplicate address probes):
        // what a test counts is what it sent.
        m_Ready = Run("ip netns add " + m_A) && Run("ip netns add " + m_B) && DisableIPv6(m_A) && DisableIPv6(m_B) &&
                  Run("ip -n " + m_A + " link add " + ifA + " type veth peer name " + ifB + " netns " + m_B) &&
                  Run("ip -n " + m_A + " addr add " + subnet + ".1/24 dev " + ifA) &&
                  Run("ip -n " + m_B + " addr add " + subnet + ".2/24 dev " + ifB) &&
                  Run("ip -n " + m_A + " link set " + ifA + " up") && Run("ip -n " + m_B + " link set " + ifB + " up");
    }
    ~VethPair()
    {
        if (m_Home >= 0) {
            setns(m_Home, CLONE_NEWNET);
            close(m_Home);
        }
        Run("ip netns del " + m_A);
        Run("ip netns del " + m_B);
    }
    VethPair(const VethPair&) = delete;
    VethPair& operator=(const VethPair&) = delete;

    bool Ready() const { return m_Ready; }
    const std::string& A() const { return m_A; }
    const std::string& B() const { return m_B; }

    // Moves the calling thread into a namespace: a thread of the test's own that then ends, or the
    // thread that made the pair, which the destructor brings back.
    static bool Enter(const std::string& name)
    {
        const int fd = open(("/var/run/netns/" + name).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        const bool entered = setns(fd, CLONE_NEWNET) == 0;
        close(fd);
        return entered;
    }

private:
    static bool DisableIPv6(const std::string& ns)
    {
        return Run("ip netns exec " + ns + " sysctl -qw net.ipv6.conf.all.disable_ipv6=1 net.ipv6.conf.default.disable_ipv6=1");
    }
    static bool Run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

    std::string m_A;
    std::string m_B;
    int m_Home = -1;  // the namespace of the thread that made the pair
    bool m_Ready = false;
};
