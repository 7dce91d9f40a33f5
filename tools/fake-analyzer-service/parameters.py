"""What each parameter of the two requests means, and the form of its value
(texts travel in Base64)."""

INTEGER, REAL, TEXT, PASSWORD = "integer", "real", "text", "password"

_DRIVER_SKILLS = ("energy", "overall", "concentration", "talent", "aggressiveness",
                  "experience", "technical insight", "stamina", "charisma", "motivation",
                  "reputation", "weight", "age")
_CAR_PARTS = ("chassis", "engine", "front wing", "rear wing", "underbody", "sidepods",
              "cooling", "gearbox", "brakes", "suspension", "electronics")

GADGET_PARAMETERS = (
    [("client version", INTEGER), ("manager ID", INTEGER), ("user name", TEXT),
     ("password", PASSWORD), ("division", INTEGER), ("group", INTEGER),
     ("day of the month", INTEGER), ("hour", INTEGER), ("tyre supplier", INTEGER),
     ("forecast 1 rain", INTEGER), ("forecast 1 value", INTEGER),
     ("forecast 2 rain", INTEGER), ("forecast 2 value", INTEGER),
     ("race forecast average", INTEGER), ("driver ID", INTEGER)]
    + [(f"driver {skill}", INTEGER) for skill in _DRIVER_SKILLS]
    + [(f"car value {i}", INTEGER) for i in (1, 2, 3)]
    + [("car parts level average", REAL), ("car parts wear average", INTEGER)]
    + [(f"{part} {value}", INTEGER) for part in _CAR_PARTS for value in ("level", "wear")]
    + [("technical director ID", INTEGER)]
    + [(f"technical director skill {i}", INTEGER) for i in range(1, 10)]
    + [(f"staff value {i}", INTEGER) for i in range(1, 8)]
    + [(f"facility level {i}", INTEGER) for i in range(1, 8)]
    + [("first salary (millions)", REAL), ("second salary (millions)", REAL)]
)

SIGNUP_PARAMETERS = (
    ("client version", INTEGER), ("manager ID", INTEGER), ("user name", TEXT),
    ("password", PASSWORD), ("name", TEXT), ("nation", TEXT), ("e-mail", TEXT),
)

assert len(GADGET_PARAMETERS) == 81
