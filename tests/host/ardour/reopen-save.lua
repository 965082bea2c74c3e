-- A program chosen, a value edited after it, the session saved: the first half of a reopen.
-- Arguments: folder, uid, program, the program's value to wait for (label, value), and the edit
-- (edit, to).
local Q = dofile (debug.getinfo (1, "S").source:match ("^@(.*/)") .. "quorvel.lua")
local a = Q.arguments ()

local session, proc, plug = Q.new_session (a.folder, "reopen")

Q.load_program (plug, a.uid, tonumber (a.program))
print ("shown", tostring (Q.wait_for (proc, plug, a.label, tonumber (a.value), 5000)))
Q.edit (proc, plug, a.edit, tonumber (a.to))
Q.print_values ("saved", proc, plug)
assert (session:save_state ("", false, false, false, false, false) == 0, "save failed")
