/*
 * Follows the compositor's window list over a separate Wayland connection and reports which
 * application is activated. Binding the manager brings a handle for each window; its events fill
 * pending fields, which "done" makes current in one step. A window that turns active is remembered
 * and signalled, and a query answers from that remembered window without asking the compositor.
 * After two blocking round trips at the start, a socket notifier drives the reading, and the
 * callbacks run inside the dispatch calls.
 */
#include "host/desktop/WlrActiveApplication.h"

#include <wayland-client.h>

#include <algorithm>
#include <cstring>

#include <QSocketNotifier>

#include "host/desktop/WindowOwner.h"
#include "wlr-foreign-toplevel-management-unstable-v1-client-protocol.h"

namespace host {
namespace {

// Version 3 adds only the parent event; versions 1 and 2 serve us as well.
constexpr uint32_t kManagerVersion = 3;

WlrActiveApplication::Toplevel* toplevelOf(void* data) {
    return static_cast<WlrActiveApplication::Toplevel*>(data);
}

void toplevelTitle(void* data, zwlr_foreign_toplevel_handle_v1*, const char* title) {
    toplevelOf(data)->pendingTitle = QString::fromUtf8(title);
}

void toplevelAppId(void* data, zwlr_foreign_toplevel_handle_v1*, const char* appId) {
    toplevelOf(data)->pendingAppId = QString::fromUtf8(appId);
}

void toplevelOutput(void*, zwlr_foreign_toplevel_handle_v1*, wl_output*) {}

void toplevelState(void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* states) {
    // Starts from false because a state event lists the states that hold: a list without the
    // activated entry means the window is not active.
    bool activated = false;
    const auto* state = static_cast<const uint32_t*>(states->data);
    // A wl_array counts its size in bytes, so 8 bytes are two states.
    for (size_t i = 0; i < states->size / sizeof(uint32_t); ++i)
        if (state[i] == ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED) activated = true;
    toplevelOf(data)->pendingActivated = activated;
}

void toplevelParent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}

}  // namespace

std::unique_ptr<WlrActiveApplication> WlrActiveApplication::create(QObject* parent) {
    wl_display* display = wl_display_connect(nullptr);
    if (!display) return nullptr;
    // The constructor is private, out of reach of make_unique.
    std::unique_ptr<WlrActiveApplication> source(new WlrActiveApplication(display, parent));
    // On failure the unique_ptr destroys the half-bound object, whose destructor closes the
    // connection and skips what was not created.
    if (!source->bind()) return nullptr;
    return source;
}

WlrActiveApplication::WlrActiveApplication(wl_display* display, QObject* parent)
    : ActiveApplicationSource(parent), m_display(display) {}

WlrActiveApplication::~WlrActiveApplication() {
    // The notifier goes before the socket it watches is closed, and the protocol objects go before
    // the display connection they belong to.
    delete m_readable;
    for (const auto& toplevel : m_toplevels)
        zwlr_foreign_toplevel_handle_v1_destroy(toplevel->handle);
    if (m_manager) zwlr_foreign_toplevel_manager_v1_destroy(m_manager);
    if (m_registry) wl_registry_destroy(m_registry);
    wl_display_disconnect(m_display);
}

bool WlrActiveApplication::bind() {
    static const wl_registry_listener registryListener{&registryGlobal,
                                                       [](void*, wl_registry*, uint32_t) {}};
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &registryListener, this);
    // The first round trip lists the globals; the second brings the windows open now.
    if (wl_display_roundtrip(m_display) < 0 || !m_manager) return false;
    // Windows already active are signalled during this call, before create() has returned the
    // object. A caller learns of them through frontmostApplication().
    if (wl_display_roundtrip(m_display) < 0) return false;

    m_readable = new QSocketNotifier(wl_display_get_fd(m_display), QSocketNotifier::Read);
    connect(m_readable, &QSocketNotifier::activated, this, &WlrActiveApplication::readEvents);
    return true;
}

void WlrActiveApplication::registryGlobal(void* data, wl_registry* registry, uint32_t name,
                                          const char* interface, uint32_t version) {
    auto* self = static_cast<WlrActiveApplication*>(data);
    // The first matching global wins; a second one would overwrite the manager and leave its proxy
    // undestroyed.
    if (self->m_manager ||
        std::strcmp(interface, zwlr_foreign_toplevel_manager_v1_interface.name) != 0)
        return;
    // When the compositor stops telling ("finished"), what we last knew stays.
    static const zwlr_foreign_toplevel_manager_v1_listener managerListener{
        &newToplevel, [](void*, zwlr_foreign_toplevel_manager_v1*) {}};
    // Binding above the advertised version is a protocol error, so the lower one is taken: an
    // offered 2 binds 2, an offered 4 binds 3.
    self->m_manager = static_cast<zwlr_foreign_toplevel_manager_v1*>(
        wl_registry_bind(registry, name, &zwlr_foreign_toplevel_manager_v1_interface,
                         std::min(version, kManagerVersion)));
    zwlr_foreign_toplevel_manager_v1_add_listener(self->m_manager, &managerListener, self);
}

void WlrActiveApplication::newToplevel(void* data, zwlr_foreign_toplevel_manager_v1*,
                                       zwlr_foreign_toplevel_handle_v1* handle) {
    // Static because libwayland keeps the pointer to the listener instead of a copy. The entries
    // must stay in the protocol's event order; the two output entries are for entering and leaving
    // an output.
    static const zwlr_foreign_toplevel_handle_v1_listener toplevelListener{
        &toplevelTitle, &toplevelAppId, &toplevelOutput, &toplevelOutput,
        &toplevelState, &toplevelDone,  &toplevelClosed, &toplevelParent,
    };
    auto* self = static_cast<WlrActiveApplication*>(data);
    auto toplevel = std::make_unique<Toplevel>();
    toplevel->owner = self;
    toplevel->handle = handle;
    // The callbacks get the address of the Toplevel itself. It stays valid when m_toplevels grows,
    // since only the unique_ptrs move.
    zwlr_foreign_toplevel_handle_v1_add_listener(handle, &toplevelListener, toplevel.get());
    self->m_toplevels.push_back(std::move(toplevel));
}

void WlrActiveApplication::toplevelDone(void* data, zwlr_foreign_toplevel_handle_v1*) {
    Toplevel* toplevel = toplevelOf(data);
    WlrActiveApplication* self = toplevel->owner;
    toplevel->appId = toplevel->pendingAppId;
    toplevel->title = toplevel->pendingTitle;
    // Read before it is overwritten, so that a "done" for a mere title change in the active window
    // updates the title without another signal.
    const bool wasActive = toplevel->activated;
    toplevel->activated = toplevel->pendingActivated;
    if (toplevel->activated) {
        self->m_active = toplevel;
        if (!wasActive) Q_EMIT self->activated(self->applicationOf(*toplevel));
    } else if (self->m_active == toplevel) {
        // Often only a moment between two windows: nothing is reported for it.
        self->m_active = nullptr;
    }
}

void WlrActiveApplication::toplevelClosed(void* data, zwlr_foreign_toplevel_handle_v1* handle) {
    Toplevel* toplevel = toplevelOf(data);
    WlrActiveApplication* self = toplevel->owner;
    // m_active points into m_toplevels and must be cleared before the erase below frees the
    // window.
    if (self->m_active == toplevel) self->m_active = nullptr;
    zwlr_foreign_toplevel_handle_v1_destroy(handle);
    std::erase_if(self->m_toplevels, [toplevel](const auto& t) { return t.get() == toplevel; });
}

std::optional<RunningApplication> WlrActiveApplication::frontmostApplication() {
    if (!m_active) return std::nullopt;
    return applicationOf(*m_active);
}

RunningApplication WlrActiveApplication::applicationOf(const Toplevel& toplevel) const {
    // For XWayland windows the app id is their X11 class.
    WindowOwner owner;
    // The pid stays 0 since the list gives none, so our own windows are recognised by name here.
    owner.wmClass = toplevel.appId;
    owner.appId = toplevel.appId;
    RunningApplication app = applicationOwning(owner, m_entries);
    app.window = FrontWindow{toplevel.title, QRect()};  // where it is, the list does not say
    return app;
}

void WlrActiveApplication::readEvents() {
    // Events already queued go first; then whatever the socket holds, without blocking.
    while (wl_display_prepare_read(m_display) != 0) wl_display_dispatch_pending(m_display);
    wl_display_flush(m_display);
    // Reading only queues the events; dispatch_pending then runs the callbacks. After a failure
    // the notifier is switched off, because a closed socket stays readable and would keep firing.
    if (wl_display_read_events(m_display) < 0 || wl_display_dispatch_pending(m_display) < 0 ||
        wl_display_get_error(m_display) != 0) {
        // The compositor went away or broke the connection: what we last knew stays.
        m_readable->setEnabled(false);
    }
}

}  // namespace host
