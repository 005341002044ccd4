// notice-recorder: a desktop notification service for tests. It owns
// org.freedesktop.Notifications on the session bus (DBUS_SESSION_BUS_ADDRESS)
// and writes every notice it is sent to a file, one JSON object a line:
//
//   {"id":1,"app_name":"...","app_icon":"...","summary":"...","body":"...",
//    "actions":["default","Open"],"replaces_id":0}
//
// ids count up from 1; "actions" is the list as sent, key and label in turn.
// It prints "ready" on standard output once it owns the name, so a test or
// a shell script can wait for that line before it starts the program under
// test.
//
// A click, as if the player had clicked a notice: a line "click ID" on
// standard input, or SIGUSR1 for the last notice. Either emits
// ActionInvoked(ID, "default") and then NotificationClosed(ID, 2), as a
// service does that closes a notice once it is clicked. "close ID" emits only
// the latter. SIGTERM or SIGINT ends it with 0.
//
//   notice-recorder FILE            records into FILE (appending)
//   notice-recorder --silent        owns the name and never answers a call:
//                                   a service that hangs

#include <gio/gio.h>
#include <glib-unix.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* kName = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
// The reasons of NotificationClosed: 2 dismissed by the user, 3 closed by a call.
constexpr guint32 kDismissed = 2;
constexpr guint32 kClosedByCall = 3;

constexpr const char* kIntrospection = R"xml(
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities">
      <arg direction="out" type="as" name="capabilities"/>
    </method>
    <method name="GetServerInformation">
      <arg direction="out" type="s" name="name"/>
      <arg direction="out" type="s" name="vendor"/>
      <arg direction="out" type="s" name="version"/>
      <arg direction="out" type="s" name="protocol_version"/>
    </method>
    <method name="Notify">
      <arg direction="in" type="s" name="app_name"/>
      <arg direction="in" type="u" name="replaces_id"/>
      <arg direction="in" type="s" name="app_icon"/>
      <arg direction="in" type="s" name="summary"/>
      <arg direction="in" type="s" name="body"/>
      <arg direction="in" type="as" name="actions"/>
      <arg direction="in" type="a{sv}" name="hints"/>
      <arg direction="in" type="i" name="expire_timeout"/>
      <arg direction="out" type="u" name="id"/>
    </method>
    <method name="CloseNotification">
      <arg direction="in" type="u" name="id"/>
    </method>
    <signal name="NotificationClosed">
      <arg type="u" name="id"/>
      <arg type="u" name="reason"/>
    </signal>
    <signal name="ActionInvoked">
      <arg type="u" name="id"/>
      <arg type="s" name="action_key"/>
    </signal>
  </interface>
</node>)xml";

struct Recorder {
    GMainLoop* loop = nullptr;
    GDBusConnection* bus = nullptr;
    FILE* out = nullptr;
    bool silent = false;
    guint32 lastId = 0;
    guint inputWatch = 0;
    int exitCode = 0;
};

Recorder recorder;

void emitSignal(const char* name, GVariant* parameters) {
    GError* error = nullptr;
    if (!g_dbus_connection_emit_signal(recorder.bus, nullptr, kPath, kInterface, name, parameters, &error)) {
        std::fprintf(stderr, "notice-recorder: cannot emit %s: %s\n", name, error->message);
        g_error_free(error);
    }
    g_dbus_connection_flush_sync(recorder.bus, nullptr, nullptr);
}

void click(guint32 id) {
    emitSignal("ActionInvoked", g_variant_new("(us)", id, "default"));
    emitSignal("NotificationClosed", g_variant_new("(uu)", id, kDismissed));
}

// One line of the record, flushed at once so that a reader never sees half.
void record(guint32 id, GVariant* parameters) {
    const char *appName, *appIcon, *summary, *body;
    guint32 replacesId;
    GVariantIter* actions;
    g_variant_get(parameters, "(&su&s&s&sas@a{sv}i)", &appName, &replacesId, &appIcon, &summary, &body,
                  &actions, nullptr, nullptr);
    rapidjson::StringBuffer text;
    rapidjson::Writer<rapidjson::StringBuffer> json(text);
    json.StartObject();
    json.Key("id");
    json.Uint(id);
    json.Key("app_name");
    json.String(appName);
    json.Key("app_icon");
    json.String(appIcon);
    json.Key("summary");
    json.String(summary);
    json.Key("body");
    json.String(body);
    json.Key("actions");
    json.StartArray();
    const char* action;
    while (g_variant_iter_next(actions, "&s", &action)) json.String(action);
    json.EndArray();
    json.Key("replaces_id");
    json.Uint(replacesId);
    json.EndObject();
    g_variant_iter_free(actions);
    std::fprintf(recorder.out, "%s\n", text.GetString());
    std::fflush(recorder.out);
}

void onMethodCall(GDBusConnection*, const char*, const char*, const char*, const char* method,
                  GVariant* parameters, GDBusMethodInvocation* invocation, gpointer) {
    // Silent, the call is never answered: the invocation is kept for good,
    // and what is tested is the caller's timeout.
    if (recorder.silent) return;
    if (std::strcmp(method, "GetCapabilities") == 0) {
        const char* capabilities[] = {"actions", "body"};
        g_dbus_method_invocation_return_value(invocation,
                                              g_variant_new("(@as)", g_variant_new_strv(capabilities, 2)));
    } else if (std::strcmp(method, "GetServerInformation") == 0) {
        g_dbus_method_invocation_return_value(
            invocation, g_variant_new("(ssss)", "notice-recorder", "Ardenmark tests", "1.0", "1.2"));
    } else if (std::strcmp(method, "Notify") == 0) {
        guint32 replacesId = 0;
        g_variant_get_child(parameters, 1, "u", &replacesId);
        guint32 id = replacesId != 0 ? replacesId : ++recorder.lastId;
        record(id, parameters);
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
    } else if (std::strcmp(method, "CloseNotification") == 0) {
        guint32 id = 0;
        g_variant_get(parameters, "(u)", &id);
        g_dbus_method_invocation_return_value(invocation, nullptr);
        emitSignal("NotificationClosed", g_variant_new("(uu)", id, kClosedByCall));
    } else {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod",
                                                   method);
    }
}

// "click ID", "click" (the last notice) or "close ID".
void runCommand(const std::string& line) {
    char word[16] = {};
    unsigned id = recorder.lastId;
    if (std::sscanf(line.c_str(), "%15s %u", word, &id) < 1) return;
    if (std::strcmp(word, "click") == 0) {
        click(id);
    } else if (std::strcmp(word, "close") == 0) {
        emitSignal("NotificationClosed", g_variant_new("(uu)", id, kDismissed));
    } else {
        std::fprintf(stderr, "notice-recorder: unknown command: %s\n", line.c_str());
    }
}

gboolean onInput(GIOChannel* channel, GIOCondition, gpointer) {
    char* line = nullptr;
    GIOStatus status = g_io_channel_read_line(channel, &line, nullptr, nullptr, nullptr);
    if (line) {
        runCommand(line);
        g_free(line);
    }
    // At the end of the input (a shell script's /dev/null) the service
    // stays; clicks then come by signal only.
    if (status == G_IO_STATUS_NORMAL || status == G_IO_STATUS_AGAIN) return G_SOURCE_CONTINUE;
    recorder.inputWatch = 0;
    return G_SOURCE_REMOVE;
}

gboolean onClickSignal(gpointer) {
    if (recorder.lastId != 0) click(recorder.lastId);
    return G_SOURCE_CONTINUE;
}

gboolean onQuitSignal(gpointer) {
    g_main_loop_quit(recorder.loop);
    return G_SOURCE_REMOVE;
}

void onNameAcquired(GDBusConnection*, const char*, gpointer) {
    std::printf("ready\n");
    std::fflush(stdout);
}

void onNameLost(GDBusConnection*, const char*, gpointer) {
    std::fprintf(stderr, "notice-recorder: cannot own %s on the session bus\n", kName);
    recorder.exitCode = 1;
    g_main_loop_quit(recorder.loop);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: notice-recorder FILE | --silent\n");
        return 2;
    }
    recorder.silent = std::strcmp(argv[1], "--silent") == 0;
    if (!recorder.silent && !(recorder.out = std::fopen(argv[1], "a"))) {
        std::fprintf(stderr, "notice-recorder: cannot write %s\n", argv[1]);
        return 1;
    }
    GError* error = nullptr;
    recorder.bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!recorder.bus) {
        std::fprintf(stderr, "notice-recorder: no session bus: %s\n", error->message);
        g_error_free(error);
        return 1;
    }
    // The bus going away ends the main loop below, not the process by SIGTERM.
    g_dbus_connection_set_exit_on_close(recorder.bus, FALSE);
    recorder.loop = g_main_loop_new(nullptr, FALSE);
    g_signal_connect_swapped(recorder.bus, "closed", G_CALLBACK(g_main_loop_quit), recorder.loop);

    // The object first, then the name: a caller that saw "ready" finds both.
    GDBusNodeInfo* introspection = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    GDBusInterfaceVTable vtable = {onMethodCall, nullptr, nullptr, {}};
    guint object = g_dbus_connection_register_object(recorder.bus, kPath, introspection->interfaces[0],
                                                     &vtable, nullptr, nullptr, nullptr);
    guint owner = g_bus_own_name_on_connection(recorder.bus, kName, G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
                                               onNameAcquired, onNameLost, nullptr, nullptr);

    GIOChannel* input = g_io_channel_unix_new(0);
    recorder.inputWatch = g_io_add_watch(input, GIOCondition(G_IO_IN | G_IO_HUP), onInput, nullptr);
    g_unix_signal_add(SIGUSR1, onClickSignal, nullptr);
    g_unix_signal_add(SIGTERM, onQuitSignal, nullptr);
    g_unix_signal_add(SIGINT, onQuitSignal, nullptr);

    g_main_loop_run(recorder.loop);

    if (recorder.inputWatch) g_source_remove(recorder.inputWatch);
    g_io_channel_unref(input);
    g_bus_unown_name(owner);
    g_dbus_connection_unregister_object(recorder.bus, object);
    g_dbus_node_info_unref(introspection);
    g_object_unref(recorder.bus);
    g_main_loop_unref(recorder.loop);
    if (recorder.out) std::fclose(recorder.out);
    return recorder.exitCode;
}
