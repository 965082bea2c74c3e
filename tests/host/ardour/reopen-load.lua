-- The second half of a reopen: Ardour creates the instrument, selects the program it remembers and
-- restores the saved state; the values once audio has run a while.
-- Arguments: folder.
local Q = dofile (debug.getinfo (1, "S").source:match ("^@(.*/)") .. "quorvel.lua")
local a = Q.arguments ()

Q.start_engine ()
local session = load_session (a.folder, "reopen")
assert (session, "the session did not load")
local proc, plug = Q.instrument (session)

Q.sleep_ms (1000)
Q.print_values ("value", proc, plug)
