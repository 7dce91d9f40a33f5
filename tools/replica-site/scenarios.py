"""The replica's scenarios: one team each, served under its own site root.

Every scenario is the complete team with a few values replaced, so a root
differs from the demo team only where its name says. Texts are what the
game site shows; links and style addresses are relative to the root."""

SKILL_ROWS = (
    ("energySection", "Energy"),
    ("overallSection", "Overall"),
    ("concSection", "Concentration"),
    ("talentSection", "Talent"),
    ("agrSection", "Aggressiveness"),
    ("expSection", "Experience"),
    ("techISection", "Technical insight"),
    ("staSection", "Stamina"),
    ("charSection", "Charisma"),
    ("motSection", "Motivation"),
    ("repSection", "Reputation"),
    ("weiSection", "Weight"),
    ("ageSection", "Age"),
)

CAR_PART_NAMES = (
    "Chassis", "Engine", "Front wing", "Rear wing", "Underbody", "Sidepods",
    "Cooling", "Gearbox", "Brakes", "Suspension", "Electronics",
)

TD_SKILL_NAMES = (
    "Experience", "Pit coordination", "Motivation", "Technical knowledge",
    "Daily progress", "Aerodynamics", "Mechanics", "Electronics",
    "Leadership", "Innovation",
)


def forecast_column(heading, *lines):
    return [heading, *lines]


COMPLETE = {
    "race_counter": "Season 95 \N{EN DASH} Race 7 of 17",
    "manager_name": "S\N{LATIN SMALL LETTER O WITH STROKE}ren Kvist",
    "profile_href": "profile/123456",
    "manager_id": 123456,
    "badges": ["Level 23", "Rookie - 12"],
    "staff_links": [
        ("driver/4455", "Marco Ventura"),
        ("techd/7788", "Ilse Brandt"),
        ("stafftraining", "Staff training"),
    ],
    "driver_id": 4455,
    "td_id": 7788,
    "forecast": [
        forecast_column("Q1", "23\N{DEGREE SIGN}C", "Dry"),
        forecast_column("Q2", "19\N{DEGREE SIGN}C", "Rain"),
        forecast_column("Race", "Start - 0h30m", "10\N{DEGREE SIGN} - 15\N{DEGREE SIGN}",
                        "0h30m - 1h", "11\N{DEGREE SIGN} - 16\N{DEGREE SIGN}"),
        forecast_column("Race", "1h - 1h30m", "12\N{DEGREE SIGN} - 17\N{DEGREE SIGN}",
                        "1h30m - 2h", "13\N{DEGREE SIGN} - 18\N{DEGREE SIGN}"),
    ],
    "email": "demo.manager@velmo.test",
    "nation_flag": "icon/flags/DK.svg",
    "profile_rows": [
        ("Team", "Nordlys Racing"),
        ("Level", "23"),
        ("Joined", "12 March 2021"),
        ("Races", "412"),
    ],
    "tyre_icon": "tyres/michelini.svg",
    "driver_skills": {
        "energySection": "100%", "overallSection": "87", "concSection": "112",
        "talentSection": "95", "agrSection": "64", "expSection": "138",
        "techISection": "71", "staSection": "88", "charSection": "59",
        "motSection": "100%", "repSection": "45", "weiSection": "68 kg",
        "ageSection": "27",
    },
    "car_figures": ["138", "124", "117"],
    "car_parts": [
        ("7", "23%"), ("8", "41%"), ("6", "12%"), ("7", "35%"), ("5", "8%"), ("6", "27%"),
        ("7", "19%"), ("8", "44%"), ("6", "30%"), ("7", "16%"), ("5", "9%"),
    ],
    "staff_values": ["18", "15", "20", "12", "17", "14", "16", "11"],
    "salaries": [
        ("This season", "$1.100.000", "$870.000"),
        ("Next season", "$1.250.000", "$980.500"),
    ],
    "facilities": [
        ("Wind tunnel", "10"), ("Simulator", "8"), ("Factory", "12"), ("Test track", "6"),
        ("Youth academy", "9"), ("Scouting", "7"), ("Design centre", "11"), ("Museum", "5"),
    ],
    "td_skills": ["14", "17", "9", "12", "15", "11", "13", "16", "99", "18"],
}


def variant(**changes):
    unknown = set(changes) - set(COMPLETE)
    assert not unknown, f"not a scenario value: {unknown}"
    return {**COMPLETE, **changes}


def without(mapping, key):
    return {k: v for k, v in mapping.items() if k != key}


def badge_variant(badge):
    return variant(badges=["Level 23", badge])


DEG = "\N{DEGREE SIGN}"

SCENARIOS = {
    "complete": COMPLETE,
    "no-td": variant(
        staff_links=[("driver/4455", "Marco Ventura"),
                     ("market/technical-directors", "Hire a technical director")],
        td_id=None,
    ),
    # One failing page step per page: each fails on both attempts.
    "failing-steps": variant(
        race_counter="Season 95 \N{EN DASH} pre-season",
        badges=["Level 23", "Amateur"],
        forecast=COMPLETE["forecast"][:3] + [forecast_column("Race", "1h30m - 2h", f"13{DEG} - 18{DEG}")],
        driver_skills=without(COMPLETE["driver_skills"], "motSection"),
        car_parts=COMPLETE["car_parts"][:10],
        salaries=[("This season", "$1.100.000", "$870.000"), ("Next season", "n/a", "n/a")],
        facilities=COMPLETE["facilities"][:6],
        td_skills=COMPLETE["td_skills"][:9],
    ),
    "id-edges": variant(
        profile_href="profile/98765432101234",
        manager_id=2147483647,
        staff_links=[("driver/4455", "Marco Ventura"), ("techd/vacant", "Technical director")],
        td_id=None,
    ),
    # Eleven digits below the limit: only a cut to ten digits gives these IDs.
    "long-ids": variant(
        profile_href="profile/12345678901",
        manager_id=1234567890,
        staff_links=[("driver/20304050607", "Marco Ventura"), ("techd/11122233344", "Ilse Brandt")],
        driver_id=2030405060,
        td_id=1112223334,
    ),
    "badge-pro": badge_variant("Pro 3"),
    "badge-master": badge_variant("Master - 1"),
    "badge-none": badge_variant("Legend 5"),
    "badge-late": badge_variant("Division: Rookie - 4"),
    "badge-amateur-late-group": badge_variant("Amateur - Group 27"),
    "badge-amateur-no-group": badge_variant("Amateur"),
    "badge-one": variant(badges=["Rookie - 12"]),
    "weather-edges": variant(forecast=[
        forecast_column(f"23{DEG}C", "Rain"),
        forecast_column("Rain later", "Q2", f"18{DEG}C"),
        forecast_column("Race", "Start - 0h30m", f"n/a - 20{DEG}", "0h30m - 1h", f"19{DEG} - 21{DEG}"),
        forecast_column("Race", "1h - 1h30m", f"18{DEG} - 22{DEG}", "1h30m - 2h", f"30{DEG} - 35{DEG}"),
        forecast_column("Race", "2h - 2h30m", f"40{DEG} - 45{DEG}"),
    ]),
    "weather-three-columns": variant(forecast=COMPLETE["forecast"][:3]),
    "weather-one-digit": variant(forecast=[forecast_column("Q1", "Dry")] + COMPLETE["forecast"][1:]),
    "salary-rounding": variant(salaries=[("This season", "$1.100.000", "$870.000"),
                                         ("Next season", "$1.234.500", "$2.500.500")]),
    "salary-comma": variant(salaries=[("This season", "$1.100.000", "$870.000"),
                                      ("Next season", "12,5", "312.500")]),
    "text-edges": variant(
        car_figures=["45%", "1234", "-", "99"],
        car_parts=[(str(level), f"{10 * (level - 1)}%") for level in range(1, 12)],
        driver_skills={**COMPLETE["driver_skills"], "overallSection": "1000", "charSection": "Good"},
        facilities=[("Wind tunnel", "Level 5")] + COMPLETE["facilities"][1:],
        td_skills=["12", "Excellent"] + COMPLETE["td_skills"][2:],
        tyre_icon="tyres/bridgerock-vs-avonn.svg",
    ),
    "wear-truncated": variant(car_parts=[("5", "5%")] * 10 + [("4", "4%")]),
    "tyre-unknown": variant(tyre_icon="tyres/slick.svg"),
    "profile-edges": variant(
        manager_name="Maximiliano Alexander von Hohenzollern-Sigmaring \N{LATIN CAPITAL LETTER O WITH STROKE}rsted",
        email="maximiliano.hohenzollern-sigmaring@racing-manager.example",
        nation_flag="icon/flags/ENGLAND.svg",
    ),
    "profile-rows": variant(
        profile_rows=COMPLETE["profile_rows"] + [("Titles", "2")],
        nation_flag="icon/flags/.svg",
    ),
}

assert all(not any(c.isdigit() for c in name) for name in SCENARIOS), \
    "digits in a root name could be read as an identifier where a root name holds a link marker"
