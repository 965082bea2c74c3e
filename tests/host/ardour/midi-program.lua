-- A MIDI program change played through the track while the transport rolls. Ardour 7.3 passes a
-- program change on only once it has listed the instrument's presets, and always as program 0:
-- another program is made current first. The program change reaches the instrument from Ardour's
-- process thread inside a cycle; the transport must keep moving while it is made.
-- Arguments: folder, uid, program (the one made current first), and the value program 0 shows.
local Q = dofile (debug.getinfo (1, "S").source:match ("^@(.*/)") .. "quorvel.lua")
local a = Q.arguments ()

local session, proc, plug = Q.new_session (a.folder, "midi")
local track = session:route_by_name ("Instrument"):to_track ():to_midi_track ()

Q.load_program (plug, a.uid, tonumber (a.program))
Q.sleep_ms (500)

session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
local give_up = Q.now_ms () + 5000
while not session:transport_rolling () and Q.now_ms () < give_up do Q.sleep_ms (5) end
print ("rolling", tostring (session:transport_rolling ()))

local parser = ARDOUR.RawMidiParser ()
local sent = false
for _, byte in ipairs ({ 0xC0, 0x00 }) do
    if parser:process_byte (byte) then
        sent = track:write_immediate_event (Evoral.EventType.MIDI_EVENT, parser:buffer_size (), parser:midi_buffer ())
    end
end
print ("sent", tostring (sent))

-- Two seconds of the transport: how far it went, and the longest time it stood still.
local start_ms, start_sample = Q.now_ms (), session:transport_sample ()
local last_sample, last_move_ms, longest_still_ms = start_sample, start_ms, 0
while Q.now_ms () - start_ms < 2000 do
    Q.sleep_ms (2)
    local sample, now = session:transport_sample (), Q.now_ms ()
    if sample ~= last_sample then
        last_sample, last_move_ms = sample, now
    end
    longest_still_ms = math.max (longest_still_ms, now - last_move_ms)
end
print ("moved-ms", string.format ("%.1f", (session:transport_sample () - start_sample) / 48.0))
print ("elapsed-ms", string.format ("%.1f", Q.now_ms () - start_ms))
print ("longest-still-ms", string.format ("%.1f", longest_still_ms))

print ("shown", tostring (Q.wait_for (proc, plug, a.label, tonumber (a.value), 5000)))
session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
Q.print_values ("value", proc, plug)
