#!/usr/bin/env python3
"""Synthesises the game's sounds into assets/sounds/ as 16-bit mono WAV files.

Everything is made from oscillators, noise and simple filters; nothing is recorded or copied.
Looping sounds (engine, turbo, whine, skid, off-road, drag, wind, horns held down, siren, music)
have their tail cross-faded into their head so they repeat without a click.

    python3 tools/gen_sounds/gen_sounds.py [--out DIR] [--only NAME ...]

The output is deterministic (fixed random seeds), so regenerating gives the same files.
Only the Python 3 standard library is used.
"""

import argparse
import math
import os
import random
import struct
import sys
import wave

RATE = 22050
TAU = 2.0 * math.pi


# ---- building blocks ---------------------------------------------------------------------------

def silence(seconds):
    return [0.0] * int(seconds * RATE)


def lowpass(x, cutoff):
    """One-pole low-pass filter."""
    a = 1.0 - math.exp(-TAU * cutoff / RATE)
    y, out = 0.0, []
    for v in x:
        y += a * (v - y)
        out.append(y)
    return out


def highpass(x, cutoff):
    low = lowpass(x, cutoff)
    return [v - l for v, l in zip(x, low)]


def bandpass(x, lo, hi):
    return lowpass(highpass(x, lo), hi)


def noise(seconds, rng):
    return [rng.uniform(-1.0, 1.0) for _ in range(int(seconds * RATE))]


def envelope(n, attack, release, shape=1.0):
    """Attack then exponential-ish decay over n samples (times in seconds)."""
    a = max(1, int(attack * RATE))
    out = []
    for i in range(n):
        if i < a:
            out.append(i / a)
        else:
            t = (i - a) / max(1.0, release * RATE)
            out.append(math.exp(-t * 5.0 * shape))
    return out


def mix(*tracks):
    n = max(len(t) for t in tracks)
    out = [0.0] * n
    for t in tracks:
        for i, v in enumerate(t):
            out[i] += v
    return out


def gain(x, g):
    return [v * g for v in x]


def mul(x, env):
    return [v * e for v, e in zip(x, env)]


def normalize(x, peak=0.89):
    m = max((abs(v) for v in x), default=0.0)
    return gain(x, peak / m) if m > 0 else x


def loop_crossfade(x, fade_seconds):
    """Folds the last `fade` samples into the first ones: the result loops seamlessly."""
    f = int(fade_seconds * RATE)
    if f <= 0 or 2 * f >= len(x):
        return x
    body = x[:-f]
    tail = x[-f:]
    for i in range(f):
        w = i / f
        body[i] = body[i] * w + tail[i] * (1.0 - w)
    return body


def fades(x, fade_in=0.005, fade_out=0.02):
    n = len(x)
    a, b = int(fade_in * RATE), int(fade_out * RATE)
    out = list(x)
    for i in range(min(a, n)):
        out[i] *= i / a
    for i in range(min(b, n)):
        out[n - 1 - i] *= i / b
    return out


def osc(freqs, wave_fn):
    """Oscillator following a per-sample frequency list; wave_fn maps phase (0..1) to -1..1."""
    ph, out = 0.0, []
    for f in freqs:
        out.append(wave_fn(ph))
        ph = (ph + f / RATE) % 1.0
    return out


def sine(ph):
    return math.sin(TAU * ph)


def saw(ph):
    return 2.0 * ph - 1.0


def square(ph):
    return 1.0 if ph < 0.5 else -1.0


def tri(ph):
    return 4.0 * abs(ph - 0.5) - 1.0


def const(f, seconds):
    return [f] * int(seconds * RATE)


# ---- car sounds --------------------------------------------------------------------------------

def engine_loop(firing_hz, seconds, harmonics, roughness, seed):
    rng = random.Random(seed)
    n = int(seconds * RATE)
    # Per firing cycle a slightly different strength: the uneven beat of a real engine.
    cycles = int(seconds * firing_hz) + 2
    strength = [1.0 + rng.uniform(-roughness, roughness) for _ in range(cycles)]
    out = []
    for i in range(n):
        t = i / RATE
        cyc = t * firing_hz
        k = int(cyc)
        frac = cyc - k
        s = 0.0
        for h in range(1, harmonics + 1):
            s += math.sin(TAU * firing_hz * h * t + h * 0.7) / (h ** 1.1)
        pulse = math.exp(-frac * 4.0)  # each combustion's pressure pulse
        out.append(s * (0.55 + 0.45 * pulse) * strength[k])
    rumble = gain(lowpass(noise(seconds, rng), firing_hz * 3), 0.6)
    x = mix(out, rumble)
    return normalize(loop_crossfade(lowpass(x, firing_hz * 14), 0.15))


def turbo(seconds=2.0):
    rng = random.Random(3)
    f = [2600 + 60 * math.sin(TAU * 3 * i / RATE) for i in range(int(seconds * RATE))]
    whistle = osc(f, sine)
    hiss = gain(bandpass(noise(seconds, rng), 1800, 5000), 0.5)
    return normalize(loop_crossfade(mix(gain(whistle, 0.5), hiss), 0.2), 0.7)


def blowoff():
    rng = random.Random(4)
    n = int(0.7 * RATE)
    x = bandpass(noise(0.7, rng), 900, 6000)
    env = envelope(n, 0.01, 0.45)
    chirp = osc([1400 - 900 * i / n for i in range(n)], sine)
    return normalize(fades(mix(mul(x, env), gain(mul(chirp, env), 0.3))))


def transmission_whine(seconds=2.0):
    base = 820.0
    n = int(seconds * RATE)
    x = [0.6 * math.sin(TAU * base * i / RATE) + 0.25 * math.sin(TAU * 2 * base * i / RATE + 1.0) +
         0.1 * math.sin(TAU * 3 * base * i / RATE) for i in range(n)]
    wob = [1.0 + 0.15 * math.sin(TAU * 1.5 * i / RATE) for i in range(n)]
    return normalize(loop_crossfade(mul(x, wob), 0.1), 0.6)


def skid(seconds=1.6):
    rng = random.Random(5)
    n = int(seconds * RATE)
    jitter = lowpass([rng.uniform(-1, 1) for _ in range(n)], 30)
    f = [1050 + 2500 * j for j in jitter]
    squeal = osc(f, tri)
    rub = gain(bandpass(noise(seconds, rng), 600, 3000), 0.5)
    return normalize(loop_crossfade(mix(gain(squeal, 0.7), rub), 0.15), 0.8)


def offroad(seconds=2.0):
    rng = random.Random(6)
    n = int(seconds * RATE)
    gravel = lowpass(noise(seconds, rng), 1200)
    crackle = [0.0] * n
    for _ in range(int(seconds * 90)):
        p = rng.randrange(n - 200)
        amp = rng.uniform(0.3, 1.0)
        for k in range(120):
            crackle[p + k] += amp * math.exp(-k / 25.0) * rng.uniform(-1, 1)
    rumble = gain(lowpass(noise(seconds, rng), 120), 2.0)
    return normalize(loop_crossfade(mix(gravel, gain(highpass(crackle, 500), 0.6), rumble), 0.15), 0.8)


def bump():
    rng = random.Random(7)
    n = int(0.45 * RATE)
    thud = [math.sin(TAU * (55 + 40 * math.exp(-i / 800)) * i / RATE) * math.exp(-i / (0.08 * RATE)) for i in range(n)]
    click = mul(lowpass(noise(0.45, rng), 2500), envelope(n, 0.001, 0.03))
    return normalize(fades(mix(thud, gain(click, 0.4))))


def drag(seconds=1.6):
    rng = random.Random(8)
    n = int(seconds * RATE)
    scrape = bandpass(noise(seconds, rng), 300, 2500)
    mod = [0.6 + 0.4 * math.sin(TAU * 7 * i / RATE) * math.sin(TAU * 1.3 * i / RATE) for i in range(n)]
    return normalize(loop_crossfade(mul(scrape, mod), 0.15), 0.8)


def scratch():
    rng = random.Random(9)
    n = int(0.9 * RATE)
    x = bandpass(noise(0.9, rng), 2000, 8000)
    ring = mix(*[gain([math.sin(TAU * f * i / RATE) for i in range(n)], 0.15) for f in (2890, 4170, 5330)])
    env = [math.sin(math.pi * min(1.0, i / n)) ** 0.5 * (0.7 + 0.3 * math.sin(TAU * 11 * i / RATE)) for i in range(n)]
    return normalize(fades(mul(mix(x, ring), env)), 0.75)


def wind(seconds=3.0):
    rng = random.Random(10)
    n = int(seconds * RATE)
    x = bandpass(noise(seconds, rng), 150, 900)
    gust = [0.6 + 0.4 * math.sin(TAU * i / n) ** 2 for i in range(n)]  # one gust per loop
    return normalize(loop_crossfade(mul(x, gust), 0.3), 0.7)


def impact(hard):
    rng = random.Random(11 if hard else 12)
    length = 0.9 if hard else 0.5
    n = int(length * RATE)
    crash = mul(lowpass(noise(length, rng), 5000 if hard else 1500), envelope(n, 0.002, 0.35 if hard else 0.12))
    thump = [math.sin(TAU * (70 if hard else 90) * i / RATE) * math.exp(-i / (0.12 * RATE)) for i in range(n)]
    parts = [crash, gain(thump, 1.2)]
    if hard:
        for f, d in ((1730, 0.4), (2460, 0.3), (3310, 0.25)):
            parts.append([0.25 * math.sin(TAU * f * i / RATE) * math.exp(-i / (d * RATE)) for i in range(n)])
    return normalize(fades(mix(*parts)))


def car_horn(seconds=1.0):
    n = int(seconds * RATE)
    a = osc(const(415.0, seconds), saw)
    b = osc(const(523.0, seconds), saw)
    x = lowpass(mix(a, b), 2200)
    return normalize(loop_crossfade([v * 0.8 for v in x][:n], 0.05), 0.8)


def police_horn_1(seconds=1.0):
    # A deep air horn with a short rising start.
    n = int(seconds * RATE)
    f = [220 + 60 * min(1.0, i / (0.08 * RATE)) for i in range(n)]
    x = lowpass(mix(osc(f, saw), gain(osc([v * 1.5 for v in f], square), 0.4)), 1800)
    return normalize(fades(x, 0.01, 0.08), 0.85)


def police_horn_2(seconds=1.2):
    # Hi-lo two-tone.
    n = int(seconds * RATE)
    f = [(960.0 if (i // int(0.3 * RATE)) % 2 == 0 else 770.0) for i in range(n)]
    x = lowpass(osc(f, square), 3000)
    return normalize(fades(x, 0.01, 0.05), 0.75)


def siren_loop(seconds=4.0):
    # American-style wail: up and down once per loop; the frequency curve itself is periodic.
    n = int(seconds * RATE)
    extra = int(0.1 * RATE)  # rendered past the end, then folded into the start
    f = [650 + 750 * (0.5 - 0.5 * math.cos(TAU * i / n)) for i in range(n + extra)]
    x = mix(osc(f, tri), gain(osc([v * 2 for v in f], sine), 0.25))
    return normalize(loop_crossfade(x, 0.1), 0.8)


def coin_bay():
    n = int(0.55 * RATE)
    out = [0.0] * n
    for start, freq in ((0.0, 987.77), (0.08, 1318.51)):
        s = int(start * RATE)
        for i in range(n - s):
            t = i / RATE
            out[s + i] += (math.sin(TAU * freq * t) + 0.3 * math.sin(TAU * 2 * freq * t)) * math.exp(-t * 7.0)
    return normalize(fades(out, 0.002, 0.05), 0.8)


# ---- music -------------------------------------------------------------------------------------

NOTE = {"C": 0, "C#": 1, "D": 2, "D#": 3, "E": 4, "F": 5, "F#": 6, "G": 7, "G#": 8, "A": 9, "A#": 10, "B": 11}


def hz(name, octave):
    return 440.0 * 2 ** ((NOTE[name] + 12 * (octave - 4) - 9) / 12.0)


def render_notes(notes, seconds, voice):
    """notes: (start s, length s, frequency, velocity)."""
    out = [0.0] * int(seconds * RATE)
    for start, length, f, vel in notes:
        s = int(start * RATE)
        m = int(length * RATE)
        for i in range(m):
            if s + i >= len(out):
                break
            t = i / RATE
            out[s + i] += vel * voice(f, t, length)
    return out


def voice_pad(f, t, length):
    env = min(1.0, t / 0.15) * min(1.0, (length - t) / 0.3 + 0.0) if t < length else 0.0
    return env * (math.sin(TAU * f * t) + 0.4 * math.sin(TAU * f * 1.005 * t) + 0.2 * math.sin(TAU * 2 * f * t))


def voice_bass(f, t, length):
    env = math.exp(-t * 3.0) * min(1.0, (length - t) / 0.02)
    return env * (tri((f * t) % 1.0) + 0.3 * math.sin(TAU * f * t))


def voice_pluck(f, t, length):
    env = math.exp(-t * 9.0) * min(1.0, (length - t) / 0.01)
    return env * (square((f * t) % 1.0) * 0.5 + 0.5 * math.sin(TAU * f * t))


def voice_lead(f, t, length):
    vib = 1.0 + 0.004 * math.sin(TAU * 5.5 * t)
    env = min(1.0, t / 0.02) * math.exp(-t * 1.5) * min(1.0, (length - t) / 0.03)
    return env * saw((f * vib * t) % 1.0) * 0.6


def drums(seconds, bpm, rng, pattern_kick, pattern_snare, hat_every=2):
    out = [0.0] * int(seconds * RATE)
    step = 60.0 / bpm / 4  # sixteenth notes
    steps = int(seconds / step)
    for k in range(steps):
        s = int(k * step * RATE)
        if pattern_kick[k % 16] == "x":
            for i in range(int(0.25 * RATE)):
                if s + i < len(out):
                    t = i / RATE
                    out[s + i] += 0.9 * math.sin(TAU * (50 + 90 * math.exp(-t * 30)) * t) * math.exp(-t * 12)
        if pattern_snare[k % 16] == "x":
            for i in range(int(0.18 * RATE)):
                if s + i < len(out):
                    t = i / RATE
                    out[s + i] += 0.35 * rng.uniform(-1, 1) * math.exp(-t * 22) + 0.2 * math.sin(TAU * 190 * t) * math.exp(-t * 30)
        if k % hat_every == 0:
            for i in range(int(0.04 * RATE)):
                if s + i < len(out):
                    out[s + i] += 0.08 * rng.uniform(-1, 1) * math.exp(-i / (0.01 * RATE))
    return highpass(out, 30)


def song(seed, bpm, progression, scale, octave, kick, snare, lead_density, bars_per_chord=1, repeats=2):
    rng = random.Random(seed)
    beat = 60.0 / bpm
    bar = 4 * beat
    total_bars = len(progression) * bars_per_chord * repeats
    seconds = total_bars * bar
    pad, bass, pluck, lead = [], [], [], []
    for b in range(total_bars):
        chord = progression[(b // bars_per_chord) % len(progression)]
        t0 = b * bar
        root, quality = chord
        third = 3 if quality == "m" else 4
        tones = [hz(root, octave), hz(root, octave) * 2 ** (third / 12), hz(root, octave) * 2 ** (7 / 12)]
        for f in tones:
            pad.append((t0, bar, f, 0.12))
        for q in range(8):
            bass.append((t0 + q * beat / 2, beat / 2, hz(root, octave - 2) * (2 if q % 4 == 2 else 1), 0.35))
        for q in range(16):
            if q % 2 == 0 or rng.random() < 0.3:
                pluck.append((t0 + q * beat / 4, beat / 4, tones[(q // 2) % 3] * 2, 0.12))
        q = 0
        while q < 8:
            if rng.random() < lead_density:
                deg = rng.choice(scale)
                length = rng.choice([1, 1, 2, 3])
                lead.append((t0 + q * beat / 2, length * beat / 2, hz(root, octave + 1) * 2 ** (deg / 12), 0.16))
                q += length
            else:
                q += 1
    tracks = [
        render_notes(pad, seconds, voice_pad),
        render_notes(bass, seconds, voice_bass),
        lowpass(render_notes(pluck, seconds, voice_pluck), 3500),
        lowpass(render_notes(lead, seconds, voice_lead), 4000),
        drums(seconds, bpm, rng, kick, snare),
    ]
    x = mix(*tracks)
    # Loop: the last bar's tail rings into the first beat.
    return normalize(loop_crossfade(x + silence(0.25), 0.25), 0.85)


MAJOR = [0, 2, 4, 7, 9, 12]
MINOR = [0, 3, 5, 7, 10, 12]


def music_menu():
    return song(21, 96, [("C", ""), ("A", "m"), ("F", ""), ("G", "")], MAJOR, 3,
                "x.......x.......", "....x.......x...", 0.45, bars_per_chord=1, repeats=2)


def music_city():
    return song(22, 112, [("A", "m"), ("F", ""), ("C", ""), ("G", "")], MINOR, 3,
                "x...x...x...x...", "....x.......x..x", 0.55, bars_per_chord=1, repeats=2)


def music_race():
    return song(23, 136, [("E", "m"), ("C", ""), ("D", ""), ("B", "m")], MINOR, 3,
                "x..x..x.x..x..x.", "....x.......x...", 0.7, bars_per_chord=1, repeats=3)


SOUNDS = {
    "engine_idle": lambda: engine_loop(30.0, 2.0, 10, 0.18, 1),
    "engine_high": lambda: engine_loop(118.0, 2.0, 14, 0.08, 2),
    "turbo": turbo,
    "blowoff": blowoff,
    "transmission_whine": transmission_whine,
    "skid": skid,
    "offroad": offroad,
    "bump": bump,
    "drag": drag,
    "scratch": scratch,
    "wind": wind,
    "impact_hard": lambda: impact(True),
    "impact_soft": lambda: impact(False),
    "car_horn": car_horn,
    "police_horn_1": police_horn_1,
    "police_horn_2": police_horn_2,
    "siren_loop": siren_loop,
    "coin_bay": coin_bay,
    "music_menu": music_menu,
    "music_city": music_city,
    "music_race": music_race,
}


def write_wav(path, samples):
    data = bytearray()
    for v in samples:
        s = int(round(max(-1.0, min(1.0, v)) * 32767))
        data += struct.pack("<h", s)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(bytes(data))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    default_out = os.path.normpath(os.path.join(here, "..", "..", "assets", "sounds"))
    p = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    p.add_argument("--out", default=default_out)
    p.add_argument("--only", nargs="*", help="names to generate (default: all)")
    args = p.parse_args()
    os.makedirs(args.out, exist_ok=True)
    names = args.only or list(SOUNDS)
    total = 0
    for name in names:
        if name not in SOUNDS:
            print("unknown sound: " + name, file=sys.stderr)
            return 2
        samples = SOUNDS[name]()
        path = os.path.join(args.out, name + ".wav")
        write_wav(path, samples)
        size = os.path.getsize(path)
        total += size
        print("%-20s %6.2f s %8d bytes" % (name, len(samples) / RATE, size))
    print("total %.2f MB" % (total / 1e6))
    return 0


if __name__ == "__main__":
    sys.exit(main())
