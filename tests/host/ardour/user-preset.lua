-- A user preset saved through Ardour (a .vstpreset), a value changed after it, the preset loaded
-- again: the call returns and the value is back.
-- Arguments: folder, and the value to edit (edit, to) and change (then).
local Q = dofile (debug.getinfo (1, "S").source:match ("^@(.*/)") .. "quorvel.lua")
local a = Q.arguments ()

local session, proc, plug = Q.new_session (a.folder, "preset")

Q.edit (proc, plug, a.edit, tonumber (a.to))
local record = plug:save_preset ("Saved edit")
assert (record and record.uri ~= "", "save_preset failed")
Q.print_values ("saved", proc, plug)

Q.set (proc, plug, a.edit, tonumber (a["then"]))
print ("changed", tostring (Q.wait_for (proc, plug, a.edit, tonumber (a["then"]), 5000)))
Q.sleep_ms (200)

local start = Q.now_ms ()
assert (plug:load_preset (plug:preset_by_label ("Saved edit")), "load_preset failed")
print ("call-ms", string.format ("%.3f", Q.now_ms () - start))
print ("shown", tostring (Q.wait_for (proc, plug, a.edit, tonumber (a.to), 5000)))
Q.print_values ("value", proc, plug)
