-- A program made just before a state is restored, with no process cycle between them (the engine
-- stopped, as it is between Ardour's cycles): once cycles run again, the restored values stay.
-- Ardour queues every edit a plug-in reports and applies the queue at its next cycle, so a program
-- whose values reached it as edits would come back over the restore.
-- Arguments: folder, uid, program, the program's value to wait for (label, value), and the value
-- the restored state holds (edit, to).
local Q = dofile (debug.getinfo (1, "S").source:match ("^@(.*/)") .. "quorvel.lua")
local a = Q.arguments ()

local session, proc, plug = Q.new_session (a.folder, "restore")

Q.edit (proc, plug, a.edit, tonumber (a.to))
local state = plug:save_preset ("Project")
assert (state and state.uri ~= "", "save_preset failed")
Q.print_values ("saved", proc, plug)

AudioEngine:stop (false)
Q.load_program (plug, a.uid, tonumber (a.program))
print ("shown", tostring (Q.wait_for (proc, plug, a.label, tonumber (a.value), 5000)))
Q.sleep_ms (100)
assert (plug:load_preset (plug:preset_by_label ("Project")), "load_preset failed")
Q.sleep_ms (100)
assert (AudioEngine:start (false) == 0, "the engine did not start again")

Q.sleep_ms (1000)
Q.print_values ("value", proc, plug)
