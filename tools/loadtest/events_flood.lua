-- wrk script: anonymous platform events as fast as the connection allows,
-- each request a batch of 20 events under a fresh device id.
local n = 0
local appid = os.getenv("ARENA_SDK_APPID") or "android_brax_official"

function request()
    n = n + 1
    local list = {}
    for i = 1, 20 do
        list[#list + 1] = '{"eventId": "flood' .. i .. '" ,"detail": "' .. string.rep("x", 200) .. ' " ,"extraNum": "1" }'
    end
    local body = '{"appid": "' .. appid .. '" ,"uuid": "dev' .. n .. '-' .. math.random(1e9) .. ' " ,"channel": ""  ,"list": "[' ..
                 table.concat(list, ",") .. ']"}'
    return wrk.format("POST", "/collect/pushEvents", { ["Content-Type"] = "application/json", ["appid"] = appid }, body)
end

-- Each wrk thread counts its own refusals; done() adds them up.
local threads = {}
function setup(thread)
    threads[#threads + 1] = thread
end

refused = 0
function response(status, headers, body)
    if status ~= 200 then refused = refused + 1 end
end

function done(summary, latency, requests)
    local total = 0
    for _, t in ipairs(threads) do total = total + t:get("refused") end
    io.write(string.format("events flood: %d requests, %d refused (429/413)\n", summary.requests, total))
end
