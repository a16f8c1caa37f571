-- wrk script: cycles through the requests prepare.py wrote (path TAB query),
-- each sent the way the game sends it: the query in the address and as the body.
local requests = {}
local index = 0
local key = os.getenv("ARENA_SKEY") or "ArenaDevKey01"

function init(args)
    local file = assert(io.open(args[1] or "requests.txt", "r"))
    for line in file:lines() do
        local path, query = line:match("^([^\t]+)\t(.*)$")
        if path then
            requests[#requests + 1] = wrk.format("POST", path .. "?" .. query,
                { ["Content-Type"] = "application/json", ["sKey"] = key }, query)
        end
    end
    file:close()
    index = math.random(#requests)
end

function request()
    index = index % #requests + 1
    return requests[index]
end

local bad = 0
function response(status, headers, body)
    if status ~= 200 or not body:find('"code":"', 1, true) then bad = bad + 1 end
end
