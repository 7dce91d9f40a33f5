"""The replica's pages, rendered from a scenario.

The markup that the collection jobs read (class strings, tags, attributes,
row and cell order) is the game site's and must stay exactly as it is; the
rest only makes the pages look like a game in a browser."""

from html import escape

from scenarios import CAR_PART_NAMES, SKILL_ROWS, TD_SKILL_NAMES

NAV_BUTTON_CLASS = ("ion-react-nav-detail-btn hoverMenu item md item-lines-none "
                    "item-fill-none in-list ion-activatable ion-focusable item-label")
INPUT_CLASS = "native-input sc-ion-input-md"
CENTRED = "left: 50%; top: 50%; transform: translate(-50%, -50%); position: absolute;"


def layout(root, title, body):
    nav = "".join(
        f'<a href="/{root}/{path}">{label}</a>'
        for path, label in (("home", "Office"), ("practice", "Practice"), ("updatecar", "Car"),
                            ("stafftraining", "Staff"), ("facilities", "Facilities")))
    return f"""<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>{escape(title)} - Velmo Racing Manager</title>
<link rel="stylesheet" href="/static/site.css">
<script src="/static/site.js" defer></script>
</head>
<body>
<header><span class="brand">Velmo Racing Manager</span><nav>{nav}</nav></header>
<main>
{body}
</main>
</body>
</html>
"""


def rows(cells_per_row, cell_tag="td"):
    return "".join(
        "<tr>" + "".join(f"<{cell_tag}>{cell}</{cell_tag}>" for cell in cells) + "</tr>"
        for cells in cells_per_row)


def segment_page(buttons, overview, views):
    """Segment buttons over views; a view other than the overview enters the
    page only when its button is clicked, as the game's own segments do."""
    button_html = "".join(
        f'<ion-segment-button value="{value}">{label}</ion-segment-button>'
        for value, label in buttons)
    templates = "".join(
        f'<template data-view="{value}">{content}</template>' for value, content in views.items())
    return (f'<ion-segment>{button_html}</ion-segment>'
            f'<section class="segment-view" data-view="{buttons[0][0]}">{overview}</section>'
            + "".join(f'<section class="segment-view" data-view="{value}" hidden></section>'
                      for value in views)
            + templates)


def signin(root, failed):
    notice = '<p class="notice">Wrong e-mail or password.</p>' if failed else ""
    body = f"""
<ion-item class="{NAV_BUTTON_CLASS}" data-opens="signin-menu">&#9776; Menu</ion-item>
<ion-list class="md list-md" id="signin-menu" hidden>
<ion-item class="menu-entry" data-opens="signin-form">Sign in</ion-item>
<ion-item class="menu-entry">Create an account</ion-item>
<ion-item class="menu-entry">Forgotten password</ion-item>
</ion-list>
{notice}
<form method="post" action="/{root}/signin" id="signin-form" novalidate hidden>
<label>E-mail<input class="{INPUT_CLASS}" type="email" name="email" autocomplete="off"></label>
<label>Password<input class="{INPUT_CLASS}" type="password" name="password" autocomplete="off"></label>
<button type="submit">Sign in</button>
</form>
<p class="intro">Run your team, tune your car and race against managers from all over the world.</p>"""
    return layout(root, "Sign in", body)


def home(root, team):
    badges = "".join(f"<ion-badge>{escape(text)}</ion-badge>" for text in team["badges"])
    links = "".join(f'<a href="/{root}/{href}">{escape(label)}</a>' for href, label in team["staff_links"])
    body = f"""
<a class="profileMenuItem" href="/{root}/{team['profile_href']}"><span class="avatar"></span>{escape(team['manager_name'])} {badges}</a>
<div class="nextRaceCounter nowrap center">{escape(team['race_counter'])}</div>
<h2>Your staff</h2>
<div class="qualSummary center staffSection driverOfficeSection smallText md">{links}</div>"""
    return layout(root, "Office", body)


def practice(root, team):
    columns = "".join(
        '<ion-col class="raceForecast md">' + "".join(f"<div>{escape(line)}</div>" for line in lines) + "</ion-col>"
        for lines in team["forecast"])
    overview = "<p>Set up your practice laps before qualifying.</p>"
    body = "<h1>Practice</h1>" + segment_page(
        [("practice", "Practice"), ("forecast", "Forecast")], overview,
        {"forecast": f'<div class="forecastRow">{columns}</div>'})
    return layout(root, "Practice", body)


def profile(root, team):
    flag = f'<div class="flag" style="background-image: url(/static/{team["nation_flag"]})"></div>'
    right = rows([("Name", escape(team["manager_name"])), ("Nation", flag)]
                 + [(escape(a), escape(b)) for a, b in team["profile_rows"]])
    body = f"""
<h1>{escape(team['manager_name'])}</h1>
<div class="profile-columns">
<div id="velmo-profile"><div class="manager-tables"><table>{rows([("E-mail", escape(team['email']))])}</table></div>
<div class="tyres">Tyres <div class="smallTyreIcon" style="background-image: url(/static/{team['tyre_icon']})"></div></div></div>
<div id="velmo-profile-right"><div class="manager-tables"><table>{right}</table></div></div>
</div>"""
    return layout(root, "Profile", body)


def driver(root, team):
    skills = "".join(
        f'<tr class="{row_class}"><th>{label}</th><td>{escape(team["driver_skills"][row_class])}</td></tr>'
        for row_class, label in SKILL_ROWS if row_class in team["driver_skills"])
    body = "<h1>Driver</h1>" + segment_page(
        [("overview", "Overview"), ("skills", "Skills")],
        "<p>Contract, sponsors and race history.</p>",
        {"skills": f'<table class="driverTable">{skills}</table>'})
    return layout(root, "Driver", body)


def updatecar(root, team):
    figures = "".join(
        f'<div class="car-figure" data-slot="{i}"><div style="{CENTRED}">{escape(text)}</div></div>'
        for i, text in enumerate(team["car_figures"]))
    parts = rows([("Level", "Part", "", "Wear")], "th") + rows(
        (escape(level), name, "<button>Upgrade</button>", escape(wear))
        for name, (level, wear) in zip(CAR_PART_NAMES, team["car_parts"]))
    body = f"""<h1>Car</h1>
<div class="car-figures">{figures}</div>
<table class="updateCarTable carpartsTableLong styled striped center">{parts}</table>"""
    return layout(root, "Car", body)


def stafftraining(root, team):
    staff = "".join(f'<tr><th>Attribute {i + 1}</th><td class="driAttrValue">{escape(v)}</td></tr>'
                    for i, v in enumerate(team["staff_values"]))
    salaries = rows([("", "Current", "Offered")], "th") + "".join(
        f"<tr><th>{label}</th><td>{escape(current)}</td><td>{escape(offered)}</td></tr>"
        for label, current, offered in team["salaries"])
    body = f"""<h1>Staff training</h1>
<table class="staffTable">{staff}</table>
<h2>Salaries</h2>
<table class="styled striped updateCarTable center salarySection">{salaries}</table>"""
    return layout(root, "Staff", body)


def facilities(root, team):
    levels = rows([("Facility", "Level")], "th") + rows(
        (name, escape(level)) for name, level in team["facilities"])
    body = f"""<h1>Facilities</h1>
<table class="styled striped updateCarTable center levelsSection">{levels}</table>"""
    return layout(root, "Facilities", body)


def techd(root, team):
    skills = rows([("Skill", "Value")], "th") + "".join(
        f"<tr><th>{name}</th><td>{escape(value)}</td></tr>"
        for name, value in zip(TD_SKILL_NAMES, team["td_skills"]))
    body = "<h1>Technical director</h1>" + segment_page(
        [("overview", "Overview"), ("skills", "Skills")],
        "<p>Contract and experience.</p>",
        {"skills": f'<table class="leftalign styled driverSkills center">{skills}</table>'})
    return layout(root, "Technical director", body)


def not_found(root):
    return layout(root, "Not found", "<h1>Page not found</h1>")


def index(names):
    items = "".join(f'<li><a href="/{name}/signin">{name}</a></li>' for name in names)
    return layout("complete", "Scenarios", f"<h1>Replica scenarios</h1><ul>{items}</ul>")
