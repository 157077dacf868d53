"""Balance report of the content: energy, experience, gold and gems per story day, and reachability.

Run through `generate.py --report`. The energy model is deliberately pessimistic: only the first source of
each family (level 4; its drop table tells how many level-1 units a tap gives per chain), items built from
level 1, no crates, mystery boxes, board items or upgraded sources counted.
"""

from generate import ELEMENT_KEYS, EXP_REQ, MILESTONES, SOURCES, CHAINS, level_rewards, chain_id

# chain -> (source family, level-1 units per tap at the source's first level)
RATE = {}
for fam, levels in SOURCES.items():
    if fam == "Satellite":
        continue
    drops = levels[3][2][0]
    for chain in CHAINS:
        units = 0.0
        for d in drops:
            lv = int(d.split("_")[0][len(chain):] or 0) if d.startswith(chain.lower()) else 0
            if lv and d == chain_id(chain.lower(), lv):
                units += 2 ** (lv - 1)
        if units:
            RATE[chain] = (fam, units / len(drops))

REWARD_VALUE = {"Energy": [5, 12, 25, 50, 100], "Gold": [5, 12, 25, 50, 100, 200]}


def item_value(item_id):
    for prefix, fam in (("energy_level_", "Energy"), ("gold_level_", "Gold")):
        if item_id.startswith(prefix):
            return fam, REWARD_VALUE[fam][int(item_id[len(prefix):]) - 1]
    return None, 0


def main(items, tables, tasks, days):
    by_task = {t["id"]: t for t in tasks}
    have = {"Bakery"}  # sources the player surely owns
    exp_total, level = 0, 1
    print("| day | orders | energy (taps) | energy rewards | exp | level at end | gold asked | gold rewards | gems |")
    print("|---|---|---|---|---|---|---|---|---|")
    grand = 0
    problems = []
    for d in days:
        orders = []
        for first in d["initialDayTasks"]:
            chain, tid = [], first
            while tid:
                chain.append(by_task[tid])
                tid = by_task[tid]["nextTasksIds"][0] if by_task[tid]["nextTasksIds"] else None
            orders.append(chain)
        units = {}
        exp = energy_in = gold_in = gold_out = gems = 0
        gained_today = set()
        for chain in orders:
            for i, t in enumerate(chain):
                for r in t["requirements"]:
                    fam = ELEMENT_KEYS[r["elementKey"]]
                    if fam == "Gold":
                        gold_out += r["quantity"]
                        continue
                    src = RATE[fam][0]
                    if src not in have and src not in gained_in_chain(chain[:i]):
                        problems.append(f"day {d['id']} {t['id']} needs {fam} but no {src} yet")
                    units[fam] = units.get(fam, 0) + 2 ** (r["level"] - 1) * max(r["quantity"], 1)
                    if r["level"] >= 4:
                        exp += (2 ** (r["level"] - 3) - 1) * max(r["quantity"], 1)
                final = i == len(chain) - 1
                for r in t["rewards"]:
                    fam = ELEMENT_KEYS[r["elementKey"]]
                    if fam == "Exps":
                        exp += r["amount"]
                    elif fam == "Gem":
                        gems += r["amount"]
                    elif fam == "Gold":
                        gold_in += REWARD_VALUE["Gold"][r["rewardLevel"] - 1]
                    elif fam == "Energy":
                        energy_in += REWARD_VALUE["Energy"][r["rewardLevel"] - 1] * r["amount"]
                    elif fam in SOURCES and r["rewardLevel"] >= 4 and not final:
                        gained_today.add(fam)
                if "energyReward" in t:
                    energy_in += 59
        taps = {}
        for fam, u in units.items():
            src, rate = RATE[fam]
            taps[src] = max(taps.get(src, 0), u / rate)
        energy = round(sum(taps.values()))
        grand += energy
        exp_total += exp
        while level in EXP_REQ and exp_total > EXP_REQ[level]:
            exp_total -= EXP_REQ[level]
            level += 1
            for it in level_rewards(level):
                fam, value = item_value(it)
                if fam == "Energy":
                    energy_in += value
                elif fam == "Gold":
                    gold_in += value
        have |= gained_today
        print(f"| {d['id']} | {d['requiredToComplete']} | {energy} | {energy_in} | {exp} | {level} | {gold_out} | "
              f"{gold_in} | {gems} |")
    print(f"\ntotal energy {grand}")
    print("milestones", MILESTONES)
    for p in problems:
        print("PROBLEM", p)


def gained_in_chain(chain):
    got = set()
    for t in chain:
        for r in t["rewards"]:
            fam = ELEMENT_KEYS[r["elementKey"]]
            if fam in SOURCES and r["rewardLevel"] >= 4:
                got.add(fam)
    return got
