ardour {
    ["type"] = "dsp",
    name = "AM CC Generator",
    category = "Utility",
    license = "MIT",
    description = [[Passes audio through and sends controller 7 on channel 1 every 0.1 s, from 0.5 s after it starts running, stepping its value.]]
}

function dsp_ioconfig()
    return { { audio_in = 2, audio_out = 2, midi_out = 1 } }
end

local samples, rate, step = 0, 48000, 0

function dsp_init(sr)
    rate = sr
end

function dsp_run(ins, outs, n_samples)
    local period = math.floor(rate / 10)
    local start = math.floor(rate / 2)
    local cnt = 1
    for i = 1, 2 do
        if ins[i] ~= outs[i] then ARDOUR.DSP.copy_vector(outs[i], ins[i], n_samples) end
    end
    for s = 0, n_samples - 1 do
        local t = samples + s
        if t >= start and (t - start) % period == 0 then
            step = step + 1
            midiout[cnt] = { time = s + 1, data = { 0xb0, 7, (step * 37) % 128 } }
            cnt = cnt + 1
        end
    end
    samples = samples + n_samples
end
