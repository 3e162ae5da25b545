// Veltrane on a real X display (run under xvfb-run and dbus-run-session): the window with its
// title, origin and size, the title bar following the desktop's colour scheme as a stand-in
// appearance portal on the session bus tells it, and exit code 0 after the window is closed.

#include "SettingsPortal.h"
#include "TestSupport.h"

#include <QDBusConnection>
#include <QProcess>
#include <QtTest/QtTest>

#include <xcb/xcb.h>

#include <cstring>
#include <memory>

namespace {

// A few questions to the X server about the host's window.
class XServer
{
public:
    // Takes the display from DISPLAY. xcb_connect() returns an object even on failure, so isOpen()
    // has to be asked before the other calls.
    XServer() : m_connection(xcb_connect(nullptr, nullptr)) {}
    ~XServer() { xcb_disconnect(m_connection); }
    bool isOpen() const { return !xcb_connection_has_error(m_connection); }

    // Creates the name on the server if it is not known yet. XCB replies are allocated with
    // malloc, hence free as the deleter here and below.
    xcb_atom_t atom(const char *name)
    {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> reply(
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, false, uint16_t(strlen(name)), name),
                                  nullptr),
            &free);
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    // Reads up to 1024 four-byte units, that is 4096 bytes, and cuts anything longer. A property
    // that is not set gives an empty array, just like a failed request. The bytes are copied
    // before the reply is freed.
    QByteArray property(xcb_window_t window, const char *name)
    {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> reply(
            xcb_get_property_reply(m_connection,
                                   xcb_get_property(m_connection, false, window, atom(name), XCB_GET_PROPERTY_TYPE_ANY,
                                                    0, 1024),
                                   nullptr),
            &free);
        if (!reply)
            return {};
        return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    }

    // The viewable top-level window of the process `pid`, or 0.
    xcb_window_t windowOf(qint64 pid)
    {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&free)> tree(
            xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, root), nullptr), &free);
        if (!tree)
            return 0;
        const xcb_window_t *children = xcb_query_tree_children(tree.get());
        // Only direct children of the root are searched, so a window manager that puts windows
        // into frames would hide the host's window from this loop.
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            const QByteArray windowPid = property(children[i], "_NET_WM_PID");
            // The property is one 32-bit number in this machine's byte order; the size check comes
            // first so that a missing property is not read.
            if (windowPid.size() != 4 || *reinterpret_cast<const quint32 *>(windowPid.constData()) != quint32(pid))
                continue;
            std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&free)> attributes(
                xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, children[i]),
                                                nullptr),
                &free);
            // A process can own top-level windows that are not shown, so a matching process id
            // alone is not enough.
            if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
                return children[i];
        }
        return 0;
    }

    QRect geometry(xcb_window_t window)
    {
        std::unique_ptr<xcb_get_geometry_reply_t, decltype(&free)> reply(
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr), &free);
        // The position is relative to the parent, which is the root for windows found by
        // windowOf(). A failed request gives an empty rectangle.
        return reply ? QRect(reply->x, reply->y, reply->width, reply->height) : QRect();
    }

    // What a window manager sends when the user closes the window.
    void close(xcb_window_t window)
    {
        xcb_client_message_event_t event = {};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = window;
        event.type = atom("WM_PROTOCOLS");
        event.data.data32[0] = atom("WM_DELETE_WINDOW");
        event.data.data32[1] = XCB_CURRENT_TIME;
        // With an empty event mask the server delivers the event to the client that created the
        // window, which is the host.
        xcb_send_event(m_connection, false, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
        // No reply is awaited here, so without the flush the event could stay in the local buffer.
        xcb_flush(m_connection);
    }

private:
    // Owned by this object; a copy would disconnect it twice.
    xcb_connection_t *m_connection;
};

} // namespace

// The portal lives in this process and the host in another, so the host's questions are answered
// only while this process handles its events. The portal is published once before the test, and
// its scheme is set before the host starts, so the first title bar already depends on it.
class TestHostWindow : public QObject
{
    Q_OBJECT
    testsupport::SettingsPortal m_portal;

private slots:
    void initTestCase()
    {
        // Skipping in initTestCase() skips the whole class, so the test below can rely on a
        // display and a bus.
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            QSKIP("needs an X display (the test runs under xvfb-run)");
        QDBusConnection bus = QDBusConnection::sessionBus();
        if (!bus.isConnected())
            QSKIP("needs a session bus (the test runs under dbus-run-session)");
        QVERIFY(m_portal.publish());
    }

    void showsTheWindowAndEndsWithExitCode0WhenClosed()
    {
        QTemporaryDir home;
        QProcess host;
        QProcessEnvironment environment = testsupport::environmentWithHome(home.path());
        environment.insert("QT_QPA_PLATFORM", "xcb");
        // A scale factor inherited from the caller would change the size expected below.
        environment.remove("QT_SCALE_FACTOR");
        host.setProcessEnvironment(environment);
        host.setProcessChannelMode(QProcess::ForwardedChannels);
        m_portal.colorScheme = 1;
        host.start(qEnvironmentVariable("VELTRANE_HOST_EXE"), {});
        QVERIFY(host.waitForStarted());
        // Ends the host if a check fails halfway; after a regular close it finds the process
        // stopped and does nothing.
        auto stop = qScopeGuard([&host] {
            if (host.state() != QProcess::NotRunning) {
                host.kill();
                host.waitForFinished();
            }
        });

        XServer display;
        QVERIFY(display.isOpen());
        xcb_window_t window = 0;
        // The wait keeps this process's event loop turning, which also lets the portal answer the
        // host; a blocking wait would hold those answers back.
        QTRY_VERIFY_WITH_TIMEOUT((window = display.windowOf(host.processId())) != 0, 30000);
        QCOMPARE(display.property(window, "_NET_WM_NAME"), QByteArray("Veltrane"));
        QCOMPARE(display.geometry(window), QRect(10, 10, 1280, 720));
        // Read once without retrying: the dark variant has to be in place by the time the window
        // is visible.
        QCOMPARE(display.property(window, "_GTK_THEME_VARIANT"), QByteArray("dark"));

        // The desktop switches to light: the title bar follows while the host runs.
        m_portal.announce(2);
        // The change travels over the bus to the host and from there to the X server, so the
        // property is polled until it arrives.
        QTRY_COMPARE_WITH_TIMEOUT(display.property(window, "_GTK_THEME_VARIANT"), QByteArray("light"), 10000);

        display.close(window);
        QVERIFY(host.waitForFinished(20000));
        // Checked before the exit code, which has no meaning after a crash.
        QCOMPARE(host.exitStatus(), QProcess::NormalExit);
        QCOMPARE(host.exitCode(), 0);
    }
};

VELTRANE_TEST_GUILESS_MAIN(TestHostWindow)
#include "tst_hostwindow.moc"
