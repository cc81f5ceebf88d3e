`@
@const café = "naïve \u{1F600} \x41 \u00e9", ℮ = '\'';
const \u0061bc = 1; // escaped identifier
const s = "  "; const emoji = "😀👍🏽";
var ᚠ = 0.0000001, big = 1e21, o = 0o17, bin = 0b101;
