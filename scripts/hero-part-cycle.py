#!/usr/bin/env python3
"""Counts the hero's parts that call one another round in one cycle at run time.

A part calls the parts it holds (the names handed to it where the controller makes
its parts, Tav_PlayerControllerComponent.cpp), and through its listener it calls
whatever the controller's answer to that listener calls: the parts the answer's
body names (m_<part>), and those named by the controller's own functions the
answer calls. A listener handed to several parts (the mode changes) counts as a
call from each of them. The modes themselves only record a change; the controller
brings it about (changeMode), so a part that asks for a change calls the parts
that answer names, and a part that only reads the mode calls none. The script
prints each part's calls, the strongly connected groups of more than one part,
and the size of the largest against the number of parts. Sources it cannot read (a
file, the parts, a part's member or an answer's body it does not find) fail it on one
line naming what is missing, so a rename cannot make the cycles look smaller.

  scripts/hero-part-cycle.py [folder of the hero's sources]
"""

import re
import sys
from pathlib import Path

HERO = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "src/game/hero")


def fail(what):
    sys.exit(f"hero-part-cycle: {what}")


def read(name):
    try:
        return (HERO / name).read_text()
    except (OSError, UnicodeDecodeError) as e:
        fail(f"cannot read {HERO / name}: {getattr(e, 'strerror', None) or e}")


CONTROLLER = read("Tav_PlayerControllerComponent.cpp")
HEADER = read("Tav_PlayerControllerComponent.h")


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", " ", text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


CODE = strip_comments(CONTROLLER)

# ---- the parts and what each holds (the Parts struct)
parts_match = re.search(r"struct Tav_PlayerControllerComponent::Parts \{(.*?)\n\};", CODE, re.S)
if parts_match is None:
    fail(f"no struct Tav_PlayerControllerComponent::Parts in {HERO / 'Tav_PlayerControllerComponent.cpp'}")
parts_block = parts_match.group(1)
holds = {}
listener_of = {}  # listener member -> the parts that name it
for m in re.finditer(r"^\s*Tav_Hero\w+\s+(\w+)\{(.*?)\};", parts_block, re.M | re.S):
    # a part handed as a listener (&part) is called as surely as one it holds
    name, args = m.group(1), [a.strip(" \n{}&") for a in m.group(2).split(",")]
    holds[name] = [a for a in args if a and a != "rig"]
for name, args in holds.items():
    for a in args:
        if a.endswith("Listener") or a == "listener":
            listener_of.setdefault(a, []).append(name)
PARTS = list(holds)
if not PARTS:
    fail(f"no parts in the Parts struct of {HERO / 'Tav_PlayerControllerComponent.cpp'}")
for name in PARTS:
    holds[name] = [a for a in holds[name] if a in holds]

# the controller's references m_<part> -> part (its members named after the parts)
member = {}
for m in re.finditer(r"(m_\w+)\(m_parts->(\w+)\)", CODE):
    member[m.group(1)] = m.group(2)
unnamed = sorted(set(PARTS) - set(member.values()))
if unnamed:
    fail(f"no member of the controller (m_x(m_parts->x)) for the parts {', '.join(unnamed)}")

# ---- the controller's function bodies
bodies = {}
for m in re.finditer(r"^[\w:<>*&\s]*?Tav_PlayerControllerComponent::(\w+)\(([^)]*)\)[^{;]*\{", CODE, re.M):
    depth, i = 1, m.end()
    while depth:
        depth += {"{": 1, "}": -1}.get(CODE[i], 0)
        i += 1
    bodies.setdefault(m.group(1), "")
    bodies[m.group(1)] += CODE[m.end():i - 1]
# inline bodies in the header
for m in re.finditer(r"\b(\w+)\([^)]*\)\s*(?:const\s*)?\{([^{}]*)\}", strip_comments(HEADER)):
    bodies.setdefault(m.group(1), m.group(2))


def parts_reached(function, seen=None):
    seen = seen if seen is not None else set()
    if function in seen or function not in bodies:
        return set()
    seen.add(function)
    body = bodies[function]
    reached = {member[m] for m in re.findall(r"\b(m_\w+)\b", body) if m in member}
    for called in re.findall(r"(?<![.>\w])(\w+)\s*\(", body):
        reached |= parts_reached(called, seen)
    return reached


# ---- the listeners' answers: the methods each listener header declares
listener_header = {
    "scriptedListener": "Tav_HeroScriptedMovesListener.h",
    "lifeListener": "Tav_HeroLifeListener.h",
    "combatListener": "Tav_HeroCombatListener.h",
    "screenBoundsListener": "Tav_HeroScreenBoundsListener.h",
    # shared: every part that asks for a change of mode calls what the answer calls
    "modeChangesListener": "Tav_HeroModeChangesListener.h",
}
unknown = sorted(set(listener_of) - set(listener_header))
if unknown:
    sys.exit(f"hero-part-cycle: no header known for the listeners {', '.join(unknown)}")
calls = {p: set(holds[p]) for p in PARTS}
answers = {}
for listener, header in listener_header.items():
    text = strip_comments(read(header))
    methods = re.findall(r"virtual\s+[\w:<>&*\s]+?\b(\w+)\s*\([^)]*\)[^;]*=\s*0;", text)
    if listener not in listener_of:
        continue  # the controller no longer answers it
    if not methods:
        fail(f"no answers declared in {HERO / header}")
    missing = [method for method in methods if method not in bodies]
    if missing:
        fail(f"no body in the controller for the answers {', '.join(missing)} of {header}")
    for part in listener_of[listener]:
        for method in methods:
            reached = parts_reached(method) - {part}
            answers[f"{part}.{method}"] = sorted(reached)
            calls[part] |= reached


def strongly_connected(graph):
    index, low, stack, on, groups, counter = {}, {}, [], set(), [], [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in graph[v]:
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on.discard(w)
                group.append(w)
                if w == v:
                    break
            groups.append(sorted(group))

    for v in graph:
        if v not in index:
            visit(v)
    return groups


print("listener answers and the parts they call:")
for answer, reached in answers.items():
    print(f"  {answer:>28}: {', '.join(reached) or '-'}")
print("\nwhat each part calls:")
for p in PARTS:
    print(f"  {p:>12}: {', '.join(sorted(calls[p])) or '-'}")
groups = [g for g in strongly_connected(calls) if len(g) > 1]
print("\ncycles:")
for g in sorted(groups, key=len, reverse=True):
    print(f"  {len(g)}: {', '.join(g)}")
largest = max((len(g) for g in groups), default=0)
print(f"\nthe largest cycle holds {largest} of the {len(PARTS)} parts")
