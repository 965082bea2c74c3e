-- A factory program chosen through Ardour's preset API, with the instrument's window closed: the
-- call returns, and Ardour reads the program's values back.
-- Arguments: folder, uid, program, and a value to wait for (label, value).
local Q = dofile (debug.getinfo (1, "S").source:match ("^@(.*/)") .. "quorvel.lua")
local a = Q.arguments ()

local session, proc, plug = Q.new_session (a.folder, "program")

Q.load_program (plug, a.uid, tonumber (a.program))
print ("shown", tostring (Q.wait_for (proc, plug, a.label, tonumber (a.value), 5000)))
Q.print_values ("value", proc, plug)
