c`
C"use strict";
const { graphql } = require("react-relay");
if (!module.parent) return;
exports.q = graphql`query CjsQuery { me { id } }`;
