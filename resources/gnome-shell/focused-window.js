// Tells Pebblora which window has the focus: on Wayland, GNOME Shell tells only its own
// extensions. It speaks on the shell's own bus connection, so what Pebblora hears comes from
// org.gnome.Shell and from no one else.

const INTERFACE = `<node>
  <interface name="org.pebblora.Pebblora.FocusedWindow">
    <method name="Get"><arg type="s" direction="out" name="report"/></method>
    <signal name="Changed"><arg type="s" name="report"/></signal>
  </interface>
</node>`;

// The window's own area inside the decorations the shell draws; none where the shell cannot
// tell it.
function clientRect(window, frame) {
    try {
        const client = window.frame_rect_to_client_rect(frame);
        return {x: client.x, y: client.y, width: client.width, height: client.height};
    } catch (e) {
        return {x: 0, y: 0, width: 0, height: 0};
    }
}

function describe(window) {
    const frame = window.get_frame_rect();
    const client = clientRect(window, frame);
    return JSON.stringify({
        wmClass: window.get_wm_class() || '',
        wmClassInstance: window.get_wm_class_instance() || '',
        pid: window.get_pid(),
        gtkApplicationId: window.get_gtk_application_id() || '',
        sandboxedAppId: window.get_sandboxed_app_id() || '',
        title: window.get_title() || '',
        x: frame.x, y: frame.y, width: frame.width, height: frame.height,
        clientX: client.x, clientY: client.y, clientWidth: client.width, clientHeight: client.height,
    });
}

class FocusedWindow {
    enable() {
        this._report = '';
        this._window = null;
        this._windowSignals = [];
        this._settle = 0;
        this._object = Gio.DBusExportedObject.wrapJSObject(INTERFACE, this);
        this._object.export(Gio.DBus.session, '/org/pebblora/Pebblora/FocusedWindow');
        this._focus = global.display.connect('notify::focus-window', () => this._changed());
        this._changed();
    }

    disable() {
        global.display.disconnect(this._focus);
        this._follow(null);
        this._object.unexport();
        this._object = null;
    }

    Get() {
        return this._report;
    }

    _changed() {
        // A moment without a focused window tells nothing: the last one stays.
        const window = global.display.focus_window;
        if (!window)
            return;
        this._follow(window);
        this._tell(window);
    }

    // The focused window moved or resized (maximized, tiled, dragged) tells again where it is,
    // once it has settled: a drag moves it on every frame.
    _follow(window) {
        if (this._settle) {
            GLib.source_remove(this._settle);
            this._settle = 0;
        }
        for (const id of this._windowSignals) {
            try {
                this._window.disconnect(id);
            } catch (e) {
                // gone already
            }
        }
        this._windowSignals = [];
        this._window = window;
        if (!window)
            return;
        const moved = () => {
            if (this._settle)
                GLib.source_remove(this._settle);
            this._settle = GLib.timeout_add(GLib.PRIORITY_DEFAULT, 100, () => {
                this._settle = 0;
                const report = describe(window);
                if (report !== this._report)
                    this._tell(window, report);
                return GLib.SOURCE_REMOVE;
            });
        };
        this._windowSignals = [
            window.connect('position-changed', moved),
            window.connect('size-changed', moved),
            window.connect('unmanaged', () => this._follow(null)),
        ];
    }

    _tell(window, report = describe(window)) {
        this._report = report;
        this._object.emit_signal('Changed', new GLib.Variant('(s)', [this._report]));
    }
}
