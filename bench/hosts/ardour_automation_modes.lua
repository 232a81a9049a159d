-- Session script for ardour_automation_modes.sh, run by ardour7-lua with the dummy backend. Environment:
--   AM_SESSION  folder of a new session; AM_PLUGIN  the VST3's name; AM_MODE  touch|latch|write|play
--   AM_TARGET   name of the parameter whose automation state is AM_MODE (it is automated to AM_TARGET_VALUE)
--   AM_TRIGGER  name of a parameter automated 0 -> 1 at 0.5 s in Play (empty: none)
--   AM_BY_HAND  non-empty: the script itself moves the target to 1 - AM_TARGET_VALUE from 0.5 s to 1 s, touching
--               it as a user's fader does (what the host records of its own change, for comparison)
--   AM_CC_GENERATOR  name of a Lua DSP to put before the plug-in (empty: none); AM_SECONDS  how long to roll
io.stdout:setvbuf("no")

local function env(name, default)
    local v = os.getenv(name)
    if v == nil or v == "" then return default end
    return v
end

local modes = { touch = ARDOUR.AutoState.Touch, latch = ARDOUR.AutoState.Latch,
                write = ARDOUR.AutoState.Write, play = ARDOUR.AutoState.Play }
local mode = assert(modes[env("AM_MODE", "touch")], "AM_MODE")
local targetValue = tonumber(env("AM_TARGET_VALUE", "0"))
local seconds = tonumber(env("AM_SECONDS", "3"))
local rate = 48000

local backend = AudioEngine:set_backend("None (Dummy)", "", "")
backend:set_device_name("Sine Wave")
assert(AudioEngine:start(false) == 0, "engine")
local folder = env("AM_SESSION", "/tmp/am_session")
assert(create_session(folder, "am", rate), "session")

local track = Session:new_audio_track(2, 2, nil, 1, "sine", ARDOUR.PresentationInfo.max_order,
                                      ARDOUR.TrackMode.Normal, true):front()
track:monitoring_control():set_value(ARDOUR.MonitorChoice.MonitorInput, PBD.GroupControlDisposition.NoGroup)

local generatorName = env("AM_CC_GENERATOR", "")
if generatorName ~= "" then
    local generator = ARDOUR.LuaAPI.new_luaproc(Session, generatorName)
    assert(not generator:isnil(), "no Lua DSP " .. generatorName)
    assert(track:add_processor_by_index(generator, 0, nil, true) == 0, "generator")
end

local proc = ARDOUR.LuaAPI.new_plugin(Session, env("AM_PLUGIN", ""), ARDOUR.PluginType.VST3, "")
assert(not proc:isnil(), "plug-in not found")
assert(track:add_processor_by_index(proc, generatorName ~= "" and 1 or 0, nil, true) == 0, "plug-in")
local plugin = proc:to_insert():plugin(0)

-- The parameter with this label: its index among the control inputs (what plugin_automation counts); the port
-- index (what an automation control's parameter and get_parameter take) is kept in ports.
local ports = {}
local function findParameter(label)
    local n = 0
    for i = 0, plugin:parameter_count() - 1 do
        if plugin:parameter_is_input(i) then
            if plugin:parameter_label(i) == label then
                ports[n] = i
                return n
            end
            n = n + 1
        end
    end
    error("no parameter " .. label)
end
local target = findParameter(env("AM_TARGET", "Effects Status"))
local trigger = env("AM_TRIGGER", "") ~= "" and findParameter(env("AM_TRIGGER", "")) or nil

local function controlOf(index)
    return proc:to_insert():to_automatable():automation_control(
        Evoral.Parameter(ARDOUR.AutomationType.PluginAutomation, 0, ports[index]), false)
end

local function automate(index, points, state)
    local al, cl = ARDOUR.LuaAPI.plugin_automation(proc, index)
    assert(not al:isnil(), "no automation for " .. index)
    cl:clear_list()
    for _, p in ipairs(points) do
        cl:add(Temporal.timepos_t(p[1]), p[2], false, false)
    end
    controlOf(index):set_automation_state(state)
    return al, cl
end

local _, targetList = automate(target, { { 0, targetValue }, { seconds * rate, targetValue } }, mode)
if trigger then
    automate(trigger, { { 0, 0 }, { rate * 0.49, 0 }, { rate / 2, 1 }, { seconds * rate, 1 } },
             ARDOUR.AutoState.Play)
end
-- The host's value of a parameter: Ardour's shadow of the plug-in's parameter, which what it sets and the output
-- parameter changes of the plug-in's blocks update (its controls, views and saved state read it).
local control = controlOf(target)
local function hostValue(index)
    return (ARDOUR.LuaAPI.get_processor_param(proc, index or target, true))
end

print(string.format("AM target %d \"%s\" mode %s, trigger %s", target, plugin:parameter_label(ports[target]),
                    env("AM_MODE", "touch"), trigger and plugin:parameter_label(ports[trigger]) or "none"))

-- The target starts at its automated value in every mode (Write plays no automation: the control's own value).
control:set_value(targetValue, PBD.GroupControlDisposition.NoGroup)
ARDOUR.LuaAPI.usleep(200000)
Session:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
-- Every 10 ms: a line whenever the host's value of the target or of the trigger changes.
local last = ""
local byHand = env("AM_BY_HAND", "") ~= ""
for i = 1, seconds * 100 do
    ARDOUR.LuaAPI.usleep(10000)
    if byHand and i == 50 then
        control:start_touch(Temporal.timepos_t(Session:transport_sample()))
        control:set_value(1 - targetValue, PBD.GroupControlDisposition.NoGroup)
    elseif byHand and i == 100 then
        control:stop_touch(Temporal.timepos_t(Session:transport_sample()))
    end
    local now = string.format("target %.3f%s", hostValue(),
                              trigger and string.format("  trigger %.3f", hostValue(trigger)) or "")
    if now ~= last then
        print(string.format("AM position %.3f s  %s", Session:transport_sample() / rate, now))
        last = now
    end
end
local rolled = 0
for _ in targetList:events():iter() do rolled = rolled + 1 end
print(string.format("AM before the stop: list %d points, automation state %d", rolled, control:automation_state()))
Session:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
for _ = 1, 20 do
    ARDOUR.LuaAPI.usleep(100000)
    if not Session:transport_rolling() then break end
end
ARDOUR.LuaAPI.usleep(500000)

-- What the host kept: the target's automation list after the pass (Touch, Latch and Write record into it) and its
-- value.
local n, changed, first = 0, 0, nil
for ev in targetList:events():iter() do
    n = n + 1
    if math.abs(ev.value - targetValue) > 1e-6 then
        changed = changed + 1
        if not first then first = ev.when:samples() end
    end
end
print(string.format("AM after the stop: automation state %d", control:automation_state()))
print(string.format("AM list %d points, %d away from %.1f%s; value %.3f", n, changed, targetValue,
                    first and string.format(" (first at %.3f s)", first / rate) or "", hostValue()))
for ev in targetList:events():iter() do
    if n <= 12 then print(string.format("AM   point %.4f s = %.3f", ev.when:samples() / rate, ev.value)) end
end
close_session()
print("AM END")
