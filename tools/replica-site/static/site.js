// Menu entries open what their data-opens names; segment buttons put their
// view into the page. State is kept in attributes, never in class names:
// the game's class strings are matched exactly.
document.querySelectorAll("[data-opens]").forEach((opener) => {
    opener.addEventListener("click", () => {
        document.getElementById(opener.dataset.opens).hidden = false;
    });
});

document.querySelectorAll("ion-segment-button").forEach((button) => {
    button.addEventListener("click", () => {
        const value = button.getAttribute("value");
        document.querySelectorAll("ion-segment-button").forEach((other) => {
            other.setAttribute("aria-selected", String(other === button));
        });
        document.querySelectorAll("section.segment-view").forEach((view) => {
            view.hidden = view.dataset.view !== value;
            const template = document.querySelector(`template[data-view="${view.dataset.view}"]`);
            if (!view.hidden && template && !view.hasChildNodes()) {
                view.appendChild(template.content.cloneNode(true));
            }
        });
    });
});
