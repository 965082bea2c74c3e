-- What the cases share: the engine, a session holding one MIDI track with the instrument, and
-- the instrument's values as Ardour sees them. Every line a case prints is tab-separated, a key
-- first; the test reads them back.

print = function (...)
    local fields = {}
    for i = 1, select ("#", ...) do fields[i] = tostring (select (i, ...)) end
    io.stdout:write (table.concat (fields, "\t") .. "\n")
    io.stdout:flush ()
end

local Q = {}

function Q.start_engine ()
    assert (AudioEngine:set_backend ("None (Dummy)", "", ""))
    assert (AudioEngine:start (false) == 0)
end

function Q.now_ms ()
    return ARDOUR.LuaAPI.monotonic_time () / 1000
end

function Q.sleep_ms (ms)
    ARDOUR.LuaAPI.usleep (math.floor (ms * 1000))
end

-- The instrument on its track: the insert and its plug-in.
function Q.instrument (session)
    local proc = session:route_by_name ("Instrument"):to_track ():nth_plugin (0)
    assert (not proc:isnil (), "the instrument is not on its track")
    return proc, proc:to_insert ():plugin (0)
end

-- The engine started and a new session holding the instrument's track: the session, the insert
-- and the plug-in.
function Q.new_session (folder, name)
    Q.start_engine ()
    local session = create_session (folder, name, 48000)
    assert (session, "no session")
    local tracks = session:new_midi_track (ARDOUR.ChanCount (ARDOUR.DataType ("midi"), 1),
                                           ARDOUR.ChanCount (ARDOUR.DataType ("audio"), 2), true,
                                           ARDOUR.LuaAPI.new_plugin_info ("Brisklane Quorvel", ARDOUR.PluginType.VST3),
                                           nil, nil, 1, "Instrument", ARDOUR.PresentationInfo.max_order,
                                           ARDOUR.TrackMode.Normal, true, false)
    assert (tracks:size () == 1, "no track")
    return session, Q.instrument (session)
end

-- Edits a value as a user would in Ardour, and waits until the instrument holds it (a few process
-- cycles); prints whether Ardour showed it.
function Q.edit (proc, plug, label, value)
    Q.set (proc, plug, label, value)
    print ("edited", tostring (Q.wait_for (proc, plug, label, value, 5000)))
    Q.sleep_ms (200)
end

function Q.index_of (plug, label)
    for i = 0, plug:parameter_count () - 1 do
        if plug:parameter_label (i) == label then return i end
    end
    error ("no parameter " .. label)
end

function Q.value (proc, plug, label)
    local value = ARDOUR.LuaAPI.get_processor_param (proc, Q.index_of (plug, label), false)
    return value
end

function Q.set (proc, plug, label, value)
    assert (ARDOUR.LuaAPI.set_processor_param (proc, Q.index_of (plug, label), value))
end

-- Waits (at most timeout_ms) until Ardour shows the value; whether it does.
function Q.wait_for (proc, plug, label, value, timeout_ms)
    local give_up = Q.now_ms () + timeout_ms
    while math.abs (Q.value (proc, plug, label) - value) > 1e-5 do
        if Q.now_ms () > give_up then return false end
        Q.sleep_ms (5)
    end
    return true
end

-- Every value Ardour holds for the instrument, as "<key> <label> <value>" lines.
function Q.print_values (key, proc, plug)
    for i = 0, plug:parameter_count () - 1 do
        local value = ARDOUR.LuaAPI.get_processor_param (proc, i, false)
        print (key, plug:parameter_label (i), string.format ("%.7f", value))
    end
end

-- Chooses a factory program through Ardour's preset API (as its preset menu does) and says how
-- long the call took.
function Q.load_program (plug, uid, program)
    local record = plug:preset_by_uri (string.format ("VST3-P:%s:%04d", uid, program))
    assert (record, "no factory preset " .. program)
    local start = Q.now_ms ()
    assert (plug:load_preset (record), "load_preset failed")
    print ("call-ms", string.format ("%.3f", Q.now_ms () - start))
end

-- The script's arguments as a table of key=value pairs.
function Q.arguments ()
    local args = {}
    for _, a in ipairs (arg or {}) do
        local key, value = a:match ("^([^=]+)=(.*)$")
        if key then args[key] = value end
    end
    return args
end

return Q
