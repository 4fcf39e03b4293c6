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
        this._object = Gio.DBusExportedObject.wrapJSObject(INTERFACE, this);
        this._object.export(Gio.DBus.session, '/org/pebblora/Pebblora/FocusedWindow');
        this._focus = global.display.connect('notify::focus-window', () => this._changed());
        this._changed();
    }

    disable() {
        global.display.disconnect(this._focus);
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
        this._report = describe(window);
        this._object.emit_signal('Changed', new GLib.Variant('(s)', [this._report]));
    }
}
