b@Bimport { graphql } from "relay-runtime";
const FeedQuery = 1; // a local binding with the artifact's name
export const q = graphql`query FeedQuery { viewer { id } }`;
export const f = () => graphql`fragment Feed_viewer on Viewer { id }`;
export const s = graphql`subscription FeedSub { updates { id } }`;
