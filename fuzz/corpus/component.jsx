a@
@import { graphql, useFragment } from "react-relay";
function Story({ story }) {
  const data = useFragment(graphql`
    fragment Story_story on Story { id title author { name } }
  `, story);
  return <article className="story" {...rest}>
    <h1>{data.title}</h1>
    <Author.Name value={data.author?.name} />
    <>{items.map((i) => <li key={i}>{i}</li>)}</>
    &nbsp;text &amp; more
  </article>;
}
export default Story;
