e@Aimport type { FC } from "react";
const View: FC<{ id: string }> = ({ id }) => {
  const data = useLazyLoadQuery<ViewQuery>(graphql`query ViewQuery($id: ID!) { node(id: $id) { id } }`, { id });
  return <div>{(data as any).node?.id}</div>;
};
const g = <T,>(x: T) => x;
export default View;
